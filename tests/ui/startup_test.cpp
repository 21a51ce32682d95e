#include "chartview/chartview.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "ui/richlist.h"
#include "ui/tform2.h"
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

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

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
    TForm2& start() {
        form = std::make_unique<TForm2>(platform, noPort());
        return *form;
    }
    bool tabShown(QWidget* page) const {
        return form->Advsmoothtabpager1->isTabVisible(form->Advsmoothtabpager1->indexOf(page));
    }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<TForm2> form;
};

} // namespace

TEST_F(StartupTest, TheDateButtonNamesTheMonthInTheSettingsLanguage) {
    platform.dateFormat = "d MMM yyyy";
    writeBytes(path("Data.dat"), "PL\r\n0\r\n");
    EXPECT_EQ(start().DataButton->text(), "5 mar 2026");
    writeBytes(path("Data.dat"), "EN\r\n0\r\n");
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/EN.dat"), path("EN.dat"));
    EXPECT_EQ(start().DataButton->text(), "5 Mar 2026");
}

TEST_F(StartupTest, PolishSettingsGiveThePolishWindowInItsIdleState) {
    writeBytes(path("Data.dat"), "PL\r\n12\r\n");
    platform.separator = u',';
    TForm2& w = start();
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join(u'|').toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("MOVEK Zunel"));
    EXPECT_EQ(w.DolnyBar->panelText(0), QStringLiteral("movek Zunel [BETA]"));
    EXPECT_EQ(w.DolnyBar->panelText(1), QStringLiteral("v.1.5.8.1"));
    EXPECT_EQ(w.DolnyBar->panelText(2), QStringLiteral("COM:"));
    EXPECT_EQ(w.languageCode(), QStringLiteral("PL"));
    EXPECT_EQ(w.recordingCounter(), 12);
    EXPECT_EQ(w.zoomLevel(), 100);
    EXPECT_FALSE(w.livePolling());
    EXPECT_FALSE(w.liveTableBuilt());
    // Numbers of the whole process now use the system's separator.
    EXPECT_EQ(num::formatGeneral(185.3 - 180.1), QStringLiteral("5,20000000000002"));
    // Captions from the Polish table.
    EXPECT_EQ(w.Advsmoothtabpager1->tabText(w.Advsmoothtabpager1->indexOf(w.AdvSmoothTabPage5)),
              QStringLiteral("Język"));
    EXPECT_EQ(w.AdvSmoothButton9->text(), w.languageLine(38));
    EXPECT_EQ(w.ListBox1->footerText(), QStringLiteral("0 ") + w.languageLine(9));
    EXPECT_EQ(w.ListBoxPrawy->caption(3), QStringLiteral("T1 ") + w.languageLine(33) + u'1');
    EXPECT_EQ(w.ListBoxPrawy->caption(5), w.languageLine(23) + QStringLiteral(" 1"));
    EXPECT_EQ(w.ListBoxPrawy->caption(26), w.languageLine(23) + QStringLiteral(" 8"));
    EXPECT_EQ(w.ListBoxPrawy->caption(35), w.languageLine(30) + w.languageLine(33) + u'2');
    EXPECT_EQ(w.ListBoxPrawy->caption(34), QString());
    EXPECT_EQ(w.Chart1->bottomAxisTitle(), w.languageLine(43));
    // Idle: nothing chosen, list and date button disabled, chart hidden, every filter item hidden.
    EXPECT_FALSE(w.ListBox1->isEnabled());
    EXPECT_FALSE(w.DataButton->isEnabled());
    EXPECT_EQ(w.DataButton->text(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(w.ComboPiec->currentIndex(), -1);
    EXPECT_TRUE(w.Chart1->isHidden());
    for (int i = 0; i < w.ListBoxPrawy->itemCount(); ++i)
        EXPECT_FALSE(w.ListBoxPrawy->isItemVisible(i)) << i;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(w.XSelectors[i]->currentIndex(), i);
    // Service controls hidden without the service code; "Export", "Cykl", "Analiza cykli" never shown.
    EXPECT_TRUE(w.TestCheckbox->isHidden());
    EXPECT_TRUE(w.PierwszyAdresModbusEdit->isHidden());
    EXPECT_FALSE(tabShown(w.AdvSmoothTabPage7));
    EXPECT_FALSE(tabShown(w.AdvSmoothTabPage1));
    EXPECT_FALSE(tabShown(w.AdvSmoothTabPage3));
    EXPECT_FALSE(tabShown(w.AdvSmoothTabPage4));
    num::setDecimalSeparator(u'.');
}

TEST_F(StartupTest, ServiceCodeOnLineTwoShowsTheServiceControls) {
    struct Case {
        QByteArray settings;
        bool shown;
    } cases[] = {{"PL\r\n0\r\nSV\r\n", true}, {"PL\r\n0\r\nXY\r\n", false}, {"PL\r\n0\r\n", false}};
    for (const auto& c : cases) {
        writeBytes(path("Data.dat"), c.settings);
        TForm2& w = start();
        EXPECT_EQ(!w.TestCheckbox->isHidden(), c.shown) << c.settings.constData();
        EXPECT_EQ(!w.PierwszyAdresModbusEdit->isHidden(), c.shown) << c.settings.constData();
        EXPECT_EQ(tabShown(w.AdvSmoothTabPage7), c.shown) << c.settings.constData();
    }
    // The code is a setting handed to the window, not fixed in it.
    writeBytes(path("Data.dat"), "PL\r\n0\r\nQ7\r\n");
    StartupOptions options = noPort();
    options.serviceCode = QStringLiteral("Q7");
    form = std::make_unique<TForm2>(platform, options);
    EXPECT_FALSE(form->TestCheckbox->isHidden());
}

TEST_F(StartupTest, MissingOrDamagedSettingsDoNotStopTheProgram) {
    TForm2& w = start();
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Error no settings data")});
    EXPECT_EQ(w.Advsmoothtabpager1->tabText(w.Advsmoothtabpager1->indexOf(w.AdvSmoothTabPage5)),
              QStringLiteral("Język"));
    EXPECT_EQ(w.AdvSmoothButton9->text(), QStringLiteral("Zaznacz wsz.")); // built-in caption stays
    EXPECT_EQ(w.recordingCounter(), 0);
    EXPECT_EQ(w.DolnyBar->panelText(1), QStringLiteral("v.1.5.8.1"));

    platform.messages.clear();
    writeBytes(path("Data.dat"), "EN\r\nnot a number\r\n");
    TForm2& w2 = start();
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(w2.recordingCounter(), 0);
    EXPECT_EQ(w2.AdvSmoothButton9->text(), w2.languageLine(38));
    EXPECT_EQ(w2.languageLine(10), QStringLiteral("Working chamber"));
}

TEST_F(StartupTest, LanguageButtonsRewriteLineZeroAndApplyAtOnce) {
    writeBytes(path("Data.dat"), "PL\r\n4\r\nSV\r\nkeep me\r\n");
    TForm2& w = start();
    w.AdvSmoothButton7->click();
    EXPECT_EQ(readBytes(path("Data.dat")), QByteArray("EN\r\n4\r\nSV\r\nkeep me\r\n"));
    EXPECT_EQ(w.Chart1->title(), QStringLiteral("Working chamber"));
    EXPECT_EQ(w.AdvSmoothButton10->text(), w.languageLine(39));
    // Fixed captions do not come from the table.
    EXPECT_EQ(w.AdvSmoothButton12->text(), QStringLiteral("Connect"));
    EXPECT_EQ(w.GlownySrodekPager->tabText(0), QStringLiteral("Wykres"));
    EXPECT_EQ(w.Advsmoothtabpager1->tabText(w.Advsmoothtabpager1->indexOf(w.AdvSmoothTabPage6)),
              QStringLiteral("Vectrano Connect"));
    // The next start reads English.
    TForm2& again = start();
    EXPECT_EQ(again.languageCode(), QStringLiteral("EN"));
    EXPECT_EQ(again.languageLine(10), QStringLiteral("Working chamber"));
    EXPECT_EQ(again.AdvSmoothButton10->text(), QStringLiteral("Clear all"));
    // Start-up ends with the filter refresh, which titles the chart itself.
    EXPECT_EQ(again.Chart1->title(), QStringLiteral("Komora robocza"));
}

TEST_F(StartupTest, LanguageSwitchEdgeCases) {
    // A missing language file: the code is written, the captions stay.
    writeBytes(path("Data.dat"), "EN\r\n0\r\n");
    QFile::remove(path("PL.dat"));
    TForm2& w = start();
    const QString before = w.AdvSmoothButton9->text();
    w.AdvSmoothButton6->click();
    EXPECT_EQ(readBytes(path("Data.dat")), QByteArray("PL\r\n0\r\n"));
    EXPECT_EQ(w.AdvSmoothButton9->text(), before);
    EXPECT_TRUE(platform.messages.isEmpty());

    // An empty language file says so and leaves the table empty.
    writeBytes(path("PL.dat"), "");
    w.AdvSmoothButton6->click();
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Error no language file")});
    EXPECT_EQ(w.language().size(), 0);
    EXPECT_EQ(w.languageLine(9), QString());

    // Without a settings file a language button creates one that the next start reads.
    QFile::remove(path("Data.dat"));
    platform.messages.clear();
    TForm2& fresh = start();
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Error no settings data")});
    fresh.AdvSmoothButton7->click();
    EXPECT_EQ(readBytes(path("Data.dat")), QByteArray("EN\r\n0\r\n"));
    EXPECT_EQ(fresh.AdvSmoothButton9->text(), fresh.languageLine(38));
}

TEST_F(StartupTest, SerialPortThatCannotOpenIsReportedAndStartUpGoesOn) {
    writeBytes(path("Data.dat"), "PL\r\n0\r\n");
    StartupOptions options; // opens the default port, which this machine does not have
    form = std::make_unique<TForm2>(platform, options);
    if (form->ModbusClient1->isOpen()) GTEST_SKIP() << "this machine has the default serial port";
    // Polish settings: the box is in Polish and names the port the window tried.
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].startsWith("Nie można otworzyć portu szeregowego "))
        << platform.errors[0].toStdString();
    EXPECT_TRUE(platform.errors[0].endsWith(form->ModbusClient1->settings().port));
    EXPECT_EQ(form->DolnyBar->panelText(1), "v.1.5.8.1");
    EXPECT_EQ(form->languageCode(), "PL");
}
