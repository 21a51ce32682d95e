/*
 * Checks how the main window starts from the settings file Data.dat in a temporary program folder:
 * the language code on line zero, the recording counter on line one and the service code on line
 * two. It also covers the idle state the window opens in, language buttons that rewrite line zero,
 * missing or damaged settings, and a serial port that will not open. The fixture copies both
 * shipped language files and fixes the platform's folder, version and clock. Each test writes
 * Data.dat first, then builds a window with start(). It checks what the window shows and what the
 * FixedPlatform recorded as messages, errors and offered choices.
 */
#include "chartview/chartview.h"
#include "controls.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "ui/mainwindow.h"
#include "ui/richlist.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

using test::noPort;

// Truncate makes a shorter write fully replace a longer earlier file. A failed ASSERT here returns
// only from this helper, so the test is marked failed but its body keeps running.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An unreadable or missing file yields an empty array, so comparing against it fails cleanly
// instead of throwing.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with the shipped language files and the given settings file.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform.folder = dir.path() + u'/';
        platform.version = BuildVersion{1, 5, 8, 1};
        platform.clock = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        for (const char* name : {"PL.dat", "EN.dat"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/") + QLatin1String(name),
                                    dir.filePath(QLatin1String(name))));
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Builds a window with the serial port left closed. Assigning to form destroys the previous
    // window only after the new one is built, so a reference returned by an earlier call dangles
    // from then on.
    MainWindow& start() {
        form = std::make_unique<MainWindow>(platform, noPort());
        return *form;
    }
    // indexOf gives the page's position in the side pager, and isTabVisible reports whether that
    // tab is shown.
    bool tabShown(QWidget* page) const {
        return test::control<QTabWidget>(*form, QStringLiteral("Advsmoothtabpager1"))
            ->isTabVisible(
                test::control<QTabWidget>(*form, QStringLiteral("Advsmoothtabpager1"))->indexOf(page));
    }

    // form is declared after platform and dir, so it is destroyed first, while the platform the
    // window was built on and the folder it read still exist.
    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
};

} // namespace

// The "MMM" in the platform's format is filled with the month name of the language read from
// Data.dat, giving "mar" for PL and "Mar" for EN on the same 5 March clock.
TEST_F(StartupTest, TheDateButtonNamesTheMonthInTheSettingsLanguage) {
    platform.dateFormat = "d MMM yyyy";
    writeBytes(path("Data.dat"), "PL\r\n0\r\n");
    EXPECT_EQ(test::control<QPushButton>(start(), QStringLiteral("DataButton"))->text(), "5 mar 2026");
    writeBytes(path("Data.dat"), "EN\r\n0\r\n");
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/EN.dat"), path("EN.dat"));
    EXPECT_EQ(test::control<QPushButton>(start(), QStringLiteral("DataButton"))->text(), "5 Mar 2026");
}

// Line one of the settings, "12", becomes the recording counter. The comma separator set on the
// platform is later visible in process-wide number formatting.
TEST_F(StartupTest, PolishSettingsGiveThePolishWindowInItsIdleState) {
    writeBytes(path("Data.dat"), "PL\r\n12\r\n");
    platform.separator = u',';
    MainWindow& w = start();
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join(u'|').toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("MOVEK Zunel"));
    EXPECT_EQ(test::control<StatusBar>(w, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Product),
              QStringLiteral("movek Zunel [BETA]"));
    EXPECT_EQ(test::control<StatusBar>(w, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Version),
              QStringLiteral("v.1.5.8.1"));
    EXPECT_EQ(test::control<StatusBar>(w, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Link),
              QStringLiteral("COM: Rozłączono"));
    EXPECT_EQ(w.languageCode(), QStringLiteral("PL"));
    EXPECT_EQ(w.liveSession().recordingCounter(), 12);
    EXPECT_EQ(w.chartPage().zoomLevel(), 100);
    EXPECT_FALSE(w.liveSession().polling());
    EXPECT_FALSE(w.livePage().built());
    // Numbers of the whole process now use the system's separator.
    EXPECT_EQ(num::formatGeneral(185.3 - 180.1), QStringLiteral("5,20000000000002"));
    // Captions from the Polish table.
    EXPECT_EQ(test::control<QTabWidget>(w, QStringLiteral("Advsmoothtabpager1"))
                  ->tabText(test::control<QTabWidget>(w, QStringLiteral("Advsmoothtabpager1"))
                                ->indexOf(test::control<QWidget>(w, QStringLiteral("AdvSmoothTabPage5")))),
              QStringLiteral("Język"));
    EXPECT_EQ(test::control<QPushButton>(w, QStringLiteral("AdvSmoothButton9"))->text(), w.languageLine(38));
    EXPECT_EQ(test::control<RichListBox>(w, QStringLiteral("ListBox1"))->footerText(),
              QStringLiteral("0 ") + w.languageLine(9));
    // The filter list mixes composed captions (prefix, table line, index) with plain ones. Item 34
    // is expected to be blank.
    EXPECT_EQ(test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->caption(3),
              QStringLiteral("T1 ") + w.languageLine(33) + u'1');
    EXPECT_EQ(test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->caption(5),
              w.languageLine(23) + QStringLiteral(" 1"));
    EXPECT_EQ(test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->caption(26),
              w.languageLine(23) + QStringLiteral(" 8"));
    EXPECT_EQ(test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->caption(35),
              w.languageLine(30) + w.languageLine(33) + u'2');
    EXPECT_EQ(test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->caption(34), QString());
    EXPECT_EQ(test::control<chartview::ChartView>(w, QStringLiteral("Chart1"))->bottomAxisTitle(),
              w.languageLine(43));
    // Idle: nothing chosen, list and date button disabled, chart hidden, every filter item hidden.
    EXPECT_FALSE(test::control<RichListBox>(w, QStringLiteral("ListBox1"))->isEnabled());
    EXPECT_FALSE(test::control<QPushButton>(w, QStringLiteral("DataButton"))->isEnabled());
    EXPECT_EQ(test::control<QPushButton>(w, QStringLiteral("DataButton"))->text(),
              QStringLiteral("2026-03-05"));
    // Index -1 means no oven is chosen in the box at start.
    EXPECT_EQ(test::control<QComboBox>(w, QStringLiteral("ComboPiec"))->currentIndex(), -1);
    EXPECT_TRUE(test::control<chartview::ChartView>(w, QStringLiteral("Chart1"))->isHidden());
    // Every item of the right-hand filter list starts hidden; the loop reports the failing index.
    for (int i = 0; i < test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->itemCount(); ++i)
        EXPECT_FALSE(test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->isItemVisible(i)) << i;
    // arg(i) appends the digit, so the boxes are X110 to X118, and each starts on the entry equal
    // to its own last digit, e.g. X113 on index 3.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(test::control<QComboBox>(w, QStringLiteral("X11%1").arg(i))->currentIndex(), i);
    // Service controls hidden without the service code; "Export", "Cykl", "Analiza cykli" never shown.
    EXPECT_TRUE(test::control<QCheckBox>(w, QStringLiteral("TestCheckbox"))->isHidden());
    EXPECT_TRUE(test::control<QLineEdit>(w, QStringLiteral("PierwszyAdresModbusEdit"))->isHidden());
    EXPECT_FALSE(tabShown(test::control<QWidget>(w, QStringLiteral("AdvSmoothTabPage7"))));
    EXPECT_FALSE(tabShown(test::control<QWidget>(w, QStringLiteral("AdvSmoothTabPage1"))));
    EXPECT_FALSE(tabShown(test::control<QWidget>(w, QStringLiteral("AdvSmoothTabPage3"))));
    EXPECT_FALSE(tabShown(test::control<QWidget>(w, QStringLiteral("AdvSmoothTabPage4"))));
    // The window set the process-wide decimal separator to a comma. It is put back here so tests
    // run after this one format with a point; no ASSERT comes before this line to skip it.
    num::setDecimalSeparator(u'.');
}

TEST_F(StartupTest, ServiceCodeOnLineTwoShowsTheServiceControls) {
    struct Case {
        QByteArray settings;
        bool shown;
    } cases[] = {{"PL\r\n0\r\nSV\r\n", true}, {"PL\r\n0\r\nXY\r\n", false}, {"PL\r\n0\r\n", false}};
    for (const auto& c : cases) {
        writeBytes(path("Data.dat"), c.settings);
        MainWindow& w = start();
        EXPECT_EQ(!test::control<QCheckBox>(w, QStringLiteral("TestCheckbox"))->isHidden(), c.shown)
            << c.settings.constData();
        EXPECT_EQ(!test::control<QLineEdit>(w, QStringLiteral("PierwszyAdresModbusEdit"))->isHidden(),
                  c.shown)
            << c.settings.constData();
        EXPECT_EQ(tabShown(test::control<QWidget>(w, QStringLiteral("AdvSmoothTabPage7"))), c.shown)
            << c.settings.constData();
    }
    // The code is a setting handed to the window, not fixed in it.
    writeBytes(path("Data.dat"), "PL\r\n0\r\nQ7\r\n");
    StartupOptions options = noPort();
    options.serviceCode = QStringLiteral("Q7");
    // Built directly instead of through start() so the changed options reach the window. With "Q7"
    // as the code, line two "Q7" now shows the controls that "SV" showed above.
    form = std::make_unique<MainWindow>(platform, options);
    EXPECT_FALSE(test::control<QCheckBox>(*form, QStringLiteral("TestCheckbox"))->isHidden());
}

// No Data.dat exists here. The window reports it once, keeps its built-in Polish captions, and
// starts the counter at 0.
TEST_F(StartupTest, MissingOrDamagedSettingsDoNotStopTheProgram) {
    MainWindow& w = start();
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Error no settings data")});
    EXPECT_EQ(test::control<QTabWidget>(w, QStringLiteral("Advsmoothtabpager1"))
                  ->tabText(test::control<QTabWidget>(w, QStringLiteral("Advsmoothtabpager1"))
                                ->indexOf(test::control<QWidget>(w, QStringLiteral("AdvSmoothTabPage5")))),
              QStringLiteral("Język"));
    EXPECT_EQ(test::control<QPushButton>(w, QStringLiteral("AdvSmoothButton9"))->text(),
              QStringLiteral("Zaznacz wsz.")); // built-in caption stays
    EXPECT_EQ(w.liveSession().recordingCounter(), 0);
    EXPECT_EQ(test::control<StatusBar>(w, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Version),
              QStringLiteral("v.1.5.8.1"));

    // Cleared so the second start's messages are counted on their own.
    platform.messages.clear();
    // A line one that is not a number gives counter 0 without any message, while line zero still
    // selects English.
    writeBytes(path("Data.dat"), "EN\r\nnot a number\r\n");
    MainWindow& w2 = start();
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(w2.liveSession().recordingCounter(), 0);
    EXPECT_EQ(test::control<QPushButton>(w2, QStringLiteral("AdvSmoothButton9"))->text(),
              w2.languageLine(38));
    EXPECT_EQ(w2.languageLine(10), QStringLiteral("Working chamber"));
}

// The English button replaces only line zero. The later lines, including the unknown "keep me",
// stay byte for byte with their CRLF endings.
TEST_F(StartupTest, LanguageButtonsRewriteLineZeroAndApplyAtOnce) {
    writeBytes(path("Data.dat"), "PL\r\n4\r\nSV\r\nkeep me\r\n");
    MainWindow& w = start();
    test::control<QPushButton>(w, QStringLiteral("AdvSmoothButton7"))->click();
    EXPECT_EQ(readBytes(path("Data.dat")), QByteArray("EN\r\n4\r\nSV\r\nkeep me\r\n"));
    EXPECT_EQ(test::control<chartview::ChartView>(w, QStringLiteral("Chart1"))->title(),
              QStringLiteral("Working chamber"));
    EXPECT_EQ(test::control<QPushButton>(w, QStringLiteral("AdvSmoothButton10"))->text(), w.languageLine(39));
    // Fixed captions do not come from the table; the centre pages follow the program's language.
    EXPECT_EQ(test::control<QPushButton>(w, QStringLiteral("AdvSmoothButton12"))->text(),
              QStringLiteral("Connect"));
    EXPECT_EQ(test::control<QTabWidget>(w, QStringLiteral("GlownySrodekPager"))->tabText(0),
              QStringLiteral("Chart"));
    EXPECT_EQ(test::control<QTabWidget>(w, QStringLiteral("Advsmoothtabpager1"))
                  ->tabText(test::control<QTabWidget>(w, QStringLiteral("Advsmoothtabpager1"))
                                ->indexOf(test::control<QWidget>(w, QStringLiteral("AdvSmoothTabPage6")))),
              QStringLiteral("Vectrano Connect"));
    // The next start reads English.
    MainWindow& again = start();
    // The new window reads the code the button wrote, so a switch persists across starts.
    EXPECT_EQ(again.languageCode(), QStringLiteral("EN"));
    EXPECT_EQ(again.languageLine(10), QStringLiteral("Working chamber"));
    EXPECT_EQ(test::control<QPushButton>(again, QStringLiteral("AdvSmoothButton10"))->text(),
              QStringLiteral("Clear all"));
    // The chart's title is in the language at start as after a switch.
    EXPECT_EQ(test::control<chartview::ChartView>(again, QStringLiteral("Chart1"))->title(),
              QStringLiteral("Working chamber"));
}

TEST_F(StartupTest, LanguageSwitchEdgeCases) {
    // A language file that cannot be used: the code is written, the program's own texts of that
    // language stand in (no blank caption) and a note says why, once per switch.
    writeBytes(path("Data.dat"), "EN\r\n0\r\n");
    // With PL.dat gone, the Polish button still writes "PL", falls back to the program's own
    // Polish texts and reports one message naming the file.
    QFile::remove(path("PL.dat"));
    MainWindow& w = start();
    test::control<QPushButton>(w, QStringLiteral("AdvSmoothButton6"))->click();
    EXPECT_EQ(readBytes(path("Data.dat")), QByteArray("PL\r\n0\r\n"));
    EXPECT_EQ(w.languageLine(10), QStringLiteral("Komora robocza"));
    EXPECT_EQ(test::control<QPushButton>(w, QStringLiteral("AdvSmoothButton9"))->text(), w.languageLine(38));
    EXPECT_FALSE(w.languageLine(38).isEmpty());
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains(QStringLiteral("PL.dat")))
        << platform.messages[0].toStdString();

    // An empty PL.dat is also unusable. The second switch adds exactly one more message, and the
    // built-in texts stay in use.
    writeBytes(path("PL.dat"), "");
    test::control<QPushButton>(w, QStringLiteral("AdvSmoothButton6"))->click();
    ASSERT_EQ(platform.messages.size(), 2);
    EXPECT_TRUE(platform.messages[1].startsWith(QStringLiteral("Error no language file")));
    EXPECT_EQ(w.languageLine(10), QStringLiteral("Komora robocza"));

    // Without a settings file a language button creates one that the next start reads.
    QFile::remove(path("Data.dat"));
    platform.messages.clear();
    // From here w refers to a destroyed window; only fresh is used.
    MainWindow& fresh = start();
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Error no settings data")});
    test::control<QPushButton>(fresh, QStringLiteral("AdvSmoothButton7"))->click();
    // The created file gets the chosen code and a counter of 0.
    EXPECT_EQ(readBytes(path("Data.dat")), QByteArray("EN\r\n0\r\n"));
    EXPECT_EQ(test::control<QPushButton>(fresh, QStringLiteral("AdvSmoothButton9"))->text(),
              fresh.languageLine(38));
}

TEST_F(StartupTest, SerialPortThatCannotOpenIsReportedAndStartUpGoesOn) {
    writeBytes(path("Data.dat"), "PL\r\n0\r\n");
    // Default options try to open the default serial port.
    StartupOptions options; // opens the default port, which this machine does not have
    form = std::make_unique<MainWindow>(platform, options);
    // GTEST_SKIP ends the test here when the port actually opened, since the error path cannot
    // then be checked.
    if (form->liveSession().poller().isOpen()) GTEST_SKIP() << "this machine has the default serial port";
    // Polish settings: the box is in Polish, names the port the window tried, and offers not to
    // be shown again; the status bar and the connection tab say it too.
    ASSERT_EQ(platform.errors.size(), 1);
    const QString port = form->liveSession().poller().settings().port;
    EXPECT_TRUE(platform.errors[0].startsWith("Nie można otworzyć portu szeregowego "))
        << platform.errors[0].toStdString();
    EXPECT_TRUE(platform.errors[0].contains(port));
    EXPECT_EQ(platform.choices, QStringList{"Nie pokazuj tego więcej przy starcie"});
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
                    ->panelText(StatusBar::Panel::Link)
                    .contains(port));
    EXPECT_EQ(
        test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Version),
        "v.1.5.8.1");
    EXPECT_TRUE(test::control<QLabel>(*form, QStringLiteral("LinkStateLabel"))->text().contains(port));
    EXPECT_EQ(form->languageCode(), "PL");
    // choiceTaken is still unset, so the offered choice was declined and Connection.ini is not
    // created.
    EXPECT_FALSE(QFile::exists(path("Connection.ini"))); // nothing chosen, nothing written

    // "Do not show this again": kept in the connection file, and the next start shows no box,
    // while the status bar still says it.
    form.reset();
    platform.choiceTaken = true;
    form = std::make_unique<MainWindow>(platform, options);
    // Taking the choice does not suppress this start's box, so the error count rises from 1 to 2,
    // but the flag is saved to Connection.ini.
    EXPECT_EQ(platform.errors.size(), 2);
    EXPECT_TRUE(readBytes(path("Connection.ini")).contains("hide_port_error_at_start=1"));
    form.reset();
    form = std::make_unique<MainWindow>(platform, options);
    // The third start reads the saved flag and shows no box, so the count stays at 2. The status
    // bar still names the port, and Data.dat is never touched by any of this.
    EXPECT_EQ(platform.errors.size(), 2);
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
                    ->panelText(StatusBar::Panel::Link)
                    .contains(port));
    EXPECT_EQ(readBytes(path("Data.dat")), QByteArray("PL\r\n0\r\n"));
}
