// What every desktop program has: shortcuts and tooltips, a state kept between starts, files
// dropped on the window, a window that fits the screen, a compact list, "Zapisz" only with
// something to save.
#include "chartview/chartview.h"
#include "controls.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "shell/texts.h"
#include "ui/mainwindow.h"
#include "ui/richlist.h"
#include "ui/statisticstabs.h"
#include "ui/windowactions.h"
#include "ui/windowmemory.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

const QString kCycle = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");

class Desktop : public ::testing::Test {
protected:
    void SetUp() override { test::makeGasOvenFolder(dir, platform); }
    void TearDown() override {
        form.reset();
        num::setDecimalSeparator(u'.');
    }
    MainWindow& start(bool shown = true) {
        form = std::make_unique<MainWindow>(platform, test::noPort());
        if (shown) {
            form->show();
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
        return *form;
    }
    void chooseOven(const QString& name) { test::chooseOven(*form, name); }
    QPushButton* saveButton() const {
        return test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton11"));
    }
    // The class of the modal dialog a key opens; the dialog is put away at once.
    QString dialogOpenedBy(int key, Qt::KeyboardModifiers modifiers) {
        QString seen;
        // Looks until a modal dialog is up (the key returns only when it is put away).
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&seen, &closer] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                                     : modal->objectName();
                closer.stop();
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            }
        });
        closer.start();
        press(key, modifiers);
        closer.stop();
        return seen;
    }
    // A key on the active window, as a person presses it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                        static_cast<Qt::Key>(key), modifiers);
    }
    static void send(QWidget& target, QEvent& e) { QApplication::sendEvent(&target, &e); }
    // Drags the files over the window and drops them; true when the window took the drag.
    bool drop(const QStringList& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        const QPoint at = form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        send(*form, enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        send(*form, dropped);
        return dropped.isAccepted();
    }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
};

} // namespace

TEST_F(Desktop, SaveIsOfferedOnlyWithSomethingToSave) {
    MainWindow& w = start();
    EXPECT_FALSE(saveButton()->isEnabled());
    EXPECT_EQ(saveButton()->toolTip(), ExportAction::nothingToSaveText());
    // Ctrl+S with nothing on screen opens no dialog at all.
    EXPECT_EQ(dialogOpenedBy(Qt::Key_S, Qt::ControlModifier), QString());
    w.openFile(kCycle);
    EXPECT_TRUE(saveButton()->isEnabled());
    EXPECT_TRUE(saveButton()->toolTip().contains(w.actions().keys(WindowActions::Save)));
    // A file that is no cycle leaves nothing on screen, and nothing to save.
    const QString bad = dir.filePath(QStringLiteral("bad.csv"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("m,1\r\n3,1.5\r\n");
    f.close();
    w.openFile(bad);
    EXPECT_FALSE(saveButton()->isEnabled());
    // The live view always has its picture to save.
    w.livePage().startView();
    EXPECT_TRUE(saveButton()->isEnabled());
}

TEST_F(Desktop, ShortcutsReachTheirActions) {
    MainWindow& w = start();
    EXPECT_EQ(dialogOpenedBy(Qt::Key_O, Qt::ControlModifier), QStringLiteral("QFileDialog"));
    w.openFile(kCycle);
    ASSERT_TRUE(w.document().hasCycle());
    EXPECT_EQ(dialogOpenedBy(Qt::Key_S, Qt::ControlModifier), QStringLiteral("SaveTextFileDialog1"));
    EXPECT_EQ(dialogOpenedBy(Qt::Key_P, Qt::ControlModifier), QStringLiteral("PrintDialog"));

    // The zoom keys act as the zoom buttons do, whichever control has the focus.
    test::control<QWidget>(w, QStringLiteral("ListBoxPrawy"))->setFocus();
    press(Qt::Key_Plus);
    press(Qt::Key_Equal);
    EXPECT_EQ(w.chartPage().zoomLevel(), 110);
    press(Qt::Key_Minus);
    EXPECT_EQ(w.chartPage().zoomLevel(), 105);
    press(Qt::Key_0);
    press(Qt::Key_Minus); // the first click after a reset shows the reset level
    EXPECT_EQ(test::control<QLabel>(w, QStringLiteral("AdvSmoothLabel5"))->text(), "100%");
    // A digit typed into an edit is the edit's, not the zoom's.
    auto* edit = test::control<QLineEdit>(w, QStringLiteral("LabeledEdit1"));
    edit->parentWidget()->show();
    edit->setFocus();
    const int level = w.chartPage().zoomLevel();
    press(Qt::Key_0);
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(w.chartPage().zoomLevel(), level);

    // F1: the shortcuts and the README's sections for users, in the language.
    press(Qt::Key_F1);
    auto* help = w.findChild<QDialog*>(QStringLiteral("HelpWindow"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QString text = help->findChild<QTextBrowser*>()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Skróty klawiszowe")));
    for (int a = WindowActions::Open; a <= WindowActions::ZoomReset; ++a)
        EXPECT_TRUE(text.contains(w.actions().keys(static_cast<WindowActions::Which>(a)))) << a;
    // The window runs in Polish, and so does its help.
    EXPECT_TRUE(text.contains(QStringLiteral("Folder programu")));
    EXPECT_FALSE(text.contains(QStringLiteral("The program folder")));
    EXPECT_FALSE(text.contains(QStringLiteral("For developers")));
    help->close();

    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Window.ini")))) << "the state is kept on quitting";
}

TEST(Help, EachLanguageTellsEveryUserSectionOfTheReadme) {
    // The Polish help is a telling of the README's user sections: a section added to one and not
    // the other shows here.
    auto headings = [](const QString& markdown) {
        QStringList found;
        for (const QString& line : markdown.split(u'\n'))
            if (line.startsWith(QLatin1String("## "))) found.append(line.mid(3));
        return found;
    };
    texts::setLanguage(QStringLiteral("EN"));
    const QStringList english = headings(helpText());
    texts::setLanguage(QStringLiteral("PL"));
    const QStringList polish = headings(helpText());
    EXPECT_EQ(english.value(1), "The program folder");
    EXPECT_EQ(polish.value(1), "Folder programu");
    EXPECT_FALSE(english.contains("For developers"));
    EXPECT_EQ(polish.size(), english.size())
        << english.join(", ").toStdString() << " / " << polish.join(", ").toStdString();
}

TEST_F(Desktop, EveryControlSaysWhatItDoes) {
    MainWindow& w = start();
    QStringList silent;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c);
        // The tab bars' scroll arrows and the calendar's own buttons are Qt's.
        if (!control || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")) ||
            c->objectName().startsWith(QLatin1String("Scroll")))
            continue;
        if (c->toolTip().isEmpty()) silent.append(c->objectName());
    }
    EXPECT_TRUE(silent.isEmpty()) << silent.join(u' ').toStdString();
    for (const char* name : {"TimeLine", "ListBox1", "ListBoxPrawy", "AdvSmoothLabel5"})
        EXPECT_FALSE(test::control<QWidget>(w, QLatin1String(name))->toolTip().isEmpty()) << name;
    // The zoom buttons name their keys; the rating bar says what it rates.
    EXPECT_TRUE(test::control<QWidget>(w, QStringLiteral("AdvSmoothButton2"))
                    ->toolTip()
                    .contains(w.actions().keys(WindowActions::ZoomIn)));
    chooseOven(QStringLiteral("piec02gaz"));
    auto* list = test::control<RichListBox>(w, QStringLiteral("ListBox1"));
    ASSERT_GT(list->count(), 0);
    const QString tip = list->list()->item(0)->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("Ocena %1 %").arg(list->entry(0).progress))) << tip.toStdString();
    // Its start and end as hh:mm and hh:mm:ss, as the entry shows them; the entry keeps the file's.
    static const QRegularExpression unpadded(QStringLiteral("(?<![\\d:])\\d:|:\\d(?![\\d])"));
    EXPECT_FALSE(tip.contains(unpadded)) << tip.toStdString();
    EXPECT_TRUE(list->entry(0).notes.contains(unpadded)) << "the fixture's times need padding";
    // In English after a switch.
    w.switchLanguage(QStringLiteral("EN"));
    EXPECT_TRUE(test::control<QWidget>(w, QStringLiteral("AdvSmoothButton10"))->toolTip().startsWith("Hide"));
}

TEST_F(Desktop, TheStateIsKeptAcrossARestart) {
    const QString other = dir.filePath(QStringLiteral("reports"));
    QDir().mkpath(other);
    {
        MainWindow& w = start();
        w.setGeometry(QRect(30, 40, 600, 420));
        chooseOven(QStringLiteral("piec02gaz"));
        w.showRange(QDate(2026, 3, 1), QDate(2026, 3, 5), QDateTime(QDate(2026, 3, 1), QTime()),
                    QDateTime(QDate(2026, 3, 6), QTime()));
        w.exporter().setLast(other, 5);
        test::control<QCheckBox>(w, QStringLiteral("CompactListBox"))->setChecked(true);
        w.openFile(kCycle);
        w.close();
        form.reset();
    }
    MainWindow& w = start();
    EXPECT_EQ(w.geometry(), QRect(30, 40, 600, 420));
    EXPECT_EQ(w.archive().currentOvenName(), "piec02gaz");
    EXPECT_EQ(w.archive().rangeFrom(), QDate(2026, 3, 1));
    EXPECT_EQ(w.archive().rangeTo(), QDate(2026, 3, 5));
    EXPECT_EQ(w.exporter().lastFolder(), other);
    EXPECT_EQ(w.exporter().lastType(), 5);
    EXPECT_TRUE(test::control<RichListBox>(w, QStringLiteral("ListBox1"))->compact());
    auto* recent = test::control<QMenu>(w, QStringLiteral("RecentFilesMenu"));
    ASSERT_EQ(recent->actions().size(), 1);
    // The recent file opens as the file dialog opens it.
    recent->actions().first()->trigger();
    EXPECT_EQ(w.document().path(), QFileInfo(kCycle).absoluteFilePath());
    EXPECT_TRUE(w.document().hasCycle());
}

TEST_F(Desktop, ADamagedStateFileIsPassedOverWithAWord) {
    QFile f(dir.filePath(QStringLiteral("Window.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("oven=piec02gaz\r\nwindow=1,2\r\n\xff\xfe\x01\r\n");
    f.close();
    MainWindow& w = start();
    EXPECT_TRUE(platform.errors.isEmpty());
    const QString said = test::control<QStatusBar>(w, QStringLiteral("DolnyBar"))->currentMessage();
    EXPECT_TRUE(said.contains(QStringLiteral("Window.ini"))) << said.toStdString();
    EXPECT_EQ(w.archive().currentOvenName(), QString()) << "nothing of the damaged file is taken";
    EXPECT_EQ(w.frameGeometry().topLeft(), w.screen()->availableGeometry().topLeft());
}

TEST_F(Desktop, ADroppedCycleOpensAsTheFileDialogOpensIt) {
    MainWindow& w = start();
    // A folder, two files or no local file are refused before the drop.
    EXPECT_FALSE(drop({dir.path()}));
    EXPECT_FALSE(drop({kCycle, kCycle}));
    EXPECT_FALSE(drop({dir.filePath(QStringLiteral("none.csv"))}));
    EXPECT_FALSE(w.document().hasCycle());
    ASSERT_TRUE(drop({kCycle}));
    EXPECT_TRUE(w.document().hasCycle());
    EXPECT_EQ(w.document().path(), kCycle);
    EXPECT_EQ(test::control<RichListBox>(w, QStringLiteral("ListBox1"))->entry(0).info, kCycle);
    EXPECT_EQ(test::control<QMenu>(w, QStringLiteral("RecentFilesMenu"))->actions().size(), 1);
}

TEST_F(Desktop, ACycleNamedOnTheCommandLineOpensAsTheFileDialogOpensIt) {
    // `zunel FILE` hands the window the name as typed, relative to where the program started.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(kCycle).absolutePath()));
    MainWindow& w = start();
    w.openFile(QFileInfo(kCycle).fileName());
    QDir::setCurrent(started);
    ASSERT_TRUE(w.document().hasCycle());
    EXPECT_EQ(w.document().path(), kCycle);
    EXPECT_EQ(test::control<RichListBox>(w, QStringLiteral("ListBox1"))->entry(0).info, kCycle);
    ASSERT_EQ(test::control<QMenu>(w, QStringLiteral("RecentFilesMenu"))->actions().size(), 1);
    // The chart holds the cycle and shows it.
    auto* chart = test::control<chartview::ChartView>(w, QStringLiteral("Chart1"));
    EXPECT_TRUE(chart->isVisible());
    EXPECT_GT(w.document().chart().pointCount(cycle::series::T1), 10);
    EXPECT_GT(chart->seriesGraph(cycle::series::T1)->dataCount(), 10);
    EXPECT_TRUE(chart->title().contains(QFileInfo(kCycle).completeBaseName()))
        << chart->title().toStdString();
    // Nothing read out yet: no zero that reads as a temperature.
    EXPECT_EQ(test::control<QLabel>(w, QStringLiteral("T1Label"))->text(), "– °C");
}

TEST(Units, EveryFigureOfTheStatisticsShowsItsUnitOrADash) {
    using cycle::Stat;
    struct Case {
        Stat stat;
        const char* model;
        const char* screen;
    };
    for (const Case& c :
         {Case{Stat::Consumption, "29.249kg", "29.249 kg"}, Case{Stat::Consumption, "12,5 kWh", "12,5 kWh"},
          Case{Stat::Consumption, "00.000kg", "–"}, // before any cycle
          Case{Stat::SetPoint, "0.000°C", "–"}, Case{Stat::SetPoint, "180 °C", "180 °C"},
          Case{Stat::ProgrammedTime, "00:00", "–"}, Case{Stat::ProgrammedTime, "5:7", "05:07"},
          Case{Stat::Duty1, "W1 cykl pracy 40%", "W1 cykl pracy 40%"}})
        EXPECT_EQ(StatisticsTabs::screenCaption(c.stat, QString::fromUtf8(c.model)),
                  QString::fromUtf8(c.screen))
            << c.model;
}

TEST_F(Desktop, TheCompactListShowsThreeTimesAsManyCycles) {
    MainWindow& w = start();
    w.resize(1100, 800);
    chooseOven(QStringLiteral("piec02gaz"));
    auto* list = test::control<RichListBox>(w, QStringLiteral("ListBox1"));
    ASSERT_GT(list->count(), 0);
    QApplication::processEvents();
    const int tall = list->list()->visualItemRect(list->list()->item(0)).height();
    test::control<QCheckBox>(w, QStringLiteral("CompactListBox"))->setChecked(true);
    QApplication::processEvents();
    const int compact = list->list()->visualItemRect(list->list()->item(0)).height();
    EXPECT_GE(tall, 3 * compact) << tall << " " << compact;
    // The compact entry still draws its caption: the entry's pixels are not blank.
    const QImage picture =
        list->list()->viewport()->grab(list->list()->visualItemRect(list->list()->item(0))).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 3);
}

// Run under QT_SCALE_FACTOR 1, 1.5 and 2 (see CMakeLists.txt): the window opens inside the
// screen, also when the file remembers a frame larger than it.
TEST_F(Desktop, ScreenFitTheWindowOpensInsideTheScreen) {
    for (const char* remembered : {"", "window=-200,-100,5000,4000\r\n", "window=3000,2000,700,500\r\n"}) {
        SCOPED_TRACE(remembered);
        QFile f(dir.filePath(QStringLiteral("Window.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(remembered);
        f.close();
        MainWindow& w = start();
        const QRect screen = w.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(w.frameGeometry()))
            << w.frameGeometry().width() << "x" << w.frameGeometry().height() << " on " << screen.width()
            << "x" << screen.height();
        // The zoom controls and the status bar are on screen, not cut off below it.
        for (const char* name : {"ZoomGrid/AdvSmoothButton1", "DolnyBar"}) {
            QWidget* c = test::control<QWidget>(w, QLatin1String(name));
            EXPECT_TRUE(screen.contains(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()))) << name;
        }
        form.reset();
        QFile::remove(dir.filePath(QStringLiteral("Window.ini")));
    }
}

TEST_F(Desktop, TheAboutBoxNamesTheVersionAndTheLicences) {
    platform.version = BuildVersion{1, 5, 8, 1};
    MainWindow& w = start();
    test::control<QPushButton>(w, QStringLiteral("AboutButton"))->click();
    auto* box = w.findChild<QMessageBox*>(QStringLiteral("AboutBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(QStringLiteral("v.1.5.8.1")));
    for (const char* words :
         {"GNU", "LGPL-3.0", "QCustomPlot (GPL-3.0)", "libxlsxwriter (BSD-2-Clause)", "LICENSE"})
        EXPECT_TRUE(box->informativeText().contains(QLatin1String(words))) << words;
    box->close();
    // The files it names are in the source tree that the package ships.
    for (const char* file : {"LICENSE", "THIRD-PARTY-NOTICES"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(ZUNEL_SOURCE_DIR "/") + QLatin1String(file))) << file;
}

// What a start takes from its settings files is bounded: a range of ten thousand years lists the
// last few, saying so, and a giant settings file is passed over unread with one line saying why.
TEST_F(Desktop, SettingsFilesCannotHoldTheStartUp) {
    {
        QFile f(dir.filePath(QStringLiteral("Window.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("oven=piec02gaz\r\nrange=0001-01-01,2026-03-05\r\n");
    }
    {
        MainWindow& w = start();
        test::waitForScan(w.archive());
        EXPECT_EQ(w.archive().rangeTo(), QDate(2026, 3, 5));
        EXPECT_EQ(w.archive().rangeFrom(), QDate(2021, 3, 5));
        const QString said = test::control<QStatusBar>(w, QStringLiteral("DolnyBar"))->currentMessage();
        EXPECT_TRUE(said.contains(QStringLiteral("0001-01-01"))) << said.toStdString();
        w.close();
        form.reset();
    }
    for (const char* name : {"Window.ini", "Connection.ini"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(1 << 20, 'x').replace(QByteArray(70, 'x'), "x=1\r\n"));
    }
    MainWindow& w = start();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    const QString said = test::control<QStatusBar>(w, QStringLiteral("DolnyBar"))->currentMessage();
    EXPECT_LT(said.size(), 400) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("KB"))) << said.toStdString();
}
