#pragma once

// Window tests find controls as people and tools do, by their names.
#include "chartview/chartview.h"
#include "live/session.h"
#include "ui/archivebrowser.h"
#include "ui/chartpage.h"
#include "ui/comparepanel.h"
#include "ui/cureschedulepanel.h"
#include "ui/curewindowpanel.h"
#include "ui/cursorpanel.h"
#include "ui/cycledocument.h"
#include "ui/exportaction.h"
#include "ui/filterpanel.h"
#include "ui/livepage.h"
#include "ui/mainwindow.h"
#include "ui/richlist.h"
#include "ui/statisticstabs.h"
#include "ui/timeline.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <stdexcept>

namespace zunel::test {

// The control named so under window; "Parent/Child" where a name stands twice.
template <class T = QWidget> T* control(const QObject& window, const QString& name) {
    const QStringList parts = name.split(u'/');
    const QObject* at = &window;
    for (qsizetype i = 0; at && i + 1 < parts.size(); ++i)
        at = at->findChild<QObject*>(parts.at(i));
    T* found = at ? at->findChild<T*>(parts.last()) : nullptr;
    if (!found) throw std::runtime_error("no control named " + name.toStdString());
    return found;
}

// The figures at the chamber drawing's nine points on "Piec".
inline QLabel* pointFigure(const QObject& window, int i) {
    static const char* names[9] = {"T1LabelPiec", "Label13", "Label14", "Label15", "Label16",
                                   "Label17",     "Label18", "Label19", "Label20"};
    return control<QLabel>(window, QString::fromLatin1(names[i]));
}

// Waits (the event loop running) until the oven's scan ended and its cycles are listed.
inline void waitForScan(ui::ArchiveBrowser& archive) {
    QElapsedTimer waited;
    waited.start();
    while (archive.scanning() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (archive.scanning()) throw std::runtime_error("the oven's scan did not end");
}

// Chooses the oven the box names so and waits for its list.
inline void chooseOven(ui::MainWindow& window, const QString& name) {
    window.archive().chooseOven(control<QComboBox>(window, QStringLiteral("ComboPiec"))->findText(name));
    waitForScan(window.archive());
}

} // namespace zunel::test
