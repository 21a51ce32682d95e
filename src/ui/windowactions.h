#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

class QAction;
class QWidget;

namespace zunel::ui {

// The window's keyboard shortcuts, the help window they list and the tooltips of its controls.
// The actions live on the main window, so they work whichever control has the focus (an edit
// keeps the characters typed into it).
class WindowActions : public QObject {
    Q_OBJECT
public:
    enum Which { Open, Save, Print, Quit, Help, ZoomIn, ZoomOut, ZoomReset };
    struct Handlers {
        std::function<void()> open, save, print, quit, help, zoomIn, zoomOut, zoomReset;
    };

    WindowActions(QWidget& window, Handlers handlers);

    QAction* action(Which which) const { return actions_.at(which); }
    // The keys of an action, as the user's keyboard names them ("Ctrl+O").
    QString keys(Which which) const;
    // Texts and tooltips in the program's language.
    void retranslate();
    // The shortcut table for the help window: key and what it does, one row each.
    QVector<std::pair<QString, QString>> shortcutRows() const;

private:
    QWidget& window_;
    QVector<QAction*> actions_;
};

// The tooltips of the window's buttons and lists in the program's language; the few that change
// with the state ("Zapisz", Connect) are set by their owners.
void applyToolTips(QWidget& window);

// The README's sections for users (not those for developers or the companion), as Markdown.
QString userSections(const QString& readme);

// The help's text in the program's language: the README's user sections, or their Polish telling.
QString helpText();

// F1: the shortcuts and the user sections of the README in a window of its own.
void showHelpWindow(QWidget& parent, const WindowActions& actions);

// "O programie": the version, the licence and the libraries' licences.
void showAboutBox(QWidget& parent, const QString& version);

} // namespace zunel::ui
