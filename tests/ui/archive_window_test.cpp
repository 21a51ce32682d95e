#include "archive/importer.h"
#include "archive/summaries.h"
#include "chartview/chartview.h"
#include "controls.h"
#include "gen/cyclegen.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "ui/cycledocument.h"
#include "ui/exportaction.h"
#include "ui/mainwindow.h"
#include "ui/periodreportaction.h"
#include "ui/richlist.h"
#include "ui/rangecalendar.h"
#include "ui/timeline.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include "plantindex/settings.h"
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The import's second look at each file comes at once here: no test writes a drive file meanwhile
// unless it says so.
static const bool kImportAtOnce = (zunel::archive::setImportSettleTime(0), true);

using namespace zunel;
using namespace zunel::ui;

namespace {

using test::noPort;

// A program folder with Polish captions and one gas oven holding the fixture cycle twice, once
// under a name that sorts first only when case is ignored.
class ArchiveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeGasOvenFolder(dir, platform);
        QDir(dir.path()).mkpath("Data/Alpha");
        QFile header(dir.filePath("Data/piec02gaz/P0003.csv"));
        header.open(QIODevice::WriteOnly);
        header.write("m;1;2\r\n");
        header.close();
        form2 = std::make_unique<MainWindow>(platform, noPort());
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }
    void chooseOven(const QString& name) { test::chooseOven(*form2, name); }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form2;
};

} // namespace

TEST_F(ArchiveWindow, ChoosingAnOvenListsTodaysCycles) {
    EXPECT_EQ(test::control<QComboBox>(*form2, QStringLiteral("ComboPiec"))->count(), 2);
    EXPECT_EQ(test::control<QComboBox>(*form2, QStringLiteral("ComboPiec"))->itemText(0), "Alpha");
    chooseOven("piec02gaz");
    EXPECT_TRUE(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->isEnabled());
    EXPECT_TRUE(test::control<QPushButton>(*form2, QStringLiteral("DataButton"))->isEnabled());
    EXPECT_EQ(platform.messages, QStringList{form2->languageLine(45) + "P0003.csv"});
    ASSERT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 2);
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(0).name,
              "p0002.csv"); // name order ignoring case
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(0).info, "nr p0002");
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->footerText(),
              "2 " + form2->languageLine(9));
    EXPECT_EQ(test::control<QPushButton>(*form2, QStringLiteral("DataButton"))->text(),
              "2026-03-05 - 2026-03-05");
    EXPECT_EQ(test::control<TimeLineWidget>(*form2, QStringLiteral("TimeLine"))->sections().size(), 2);
    // The total in the oven's unit: a gas oven burns kilograms of gas.
    EXPECT_TRUE(test::control<QLabel>(*form2, QStringLiteral("FooterConsLabel"))->text().endsWith(" kg"))
        << test::control<QLabel>(*form2, QStringLiteral("FooterConsLabel"))->text().toStdString();

    // Another range replaces the list and the timeline sections.
    form2->archive().showRange(QDate(2026, 3, 1), QDate(2026, 3, 4));
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 0);
    EXPECT_TRUE(test::control<TimeLineWidget>(*form2, QStringLiteral("TimeLine"))->sections().isEmpty());
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->footerText(),
              "0 " + form2->languageLine(9));
    EXPECT_EQ(test::control<QLabel>(*form2, QStringLiteral("FooterConsLabel"))->text(), "0 kg");
}

TEST_F(ArchiveWindow, RatingMeasuresAreKeptInTheProgramFolderForTheNextStart) {
    chooseOven("piec02gaz");
    EXPECT_GT(form2->archive().cureMeasures().fileReads(), 0);
    form2->archive().finishKeeping();
    // One place for what is derived from the cycles: the cycle index, no cache file beside it.
    EXPECT_TRUE(QFileInfo(dir.filePath(plantindex::sqliteFileName())).isFile());
    EXPECT_EQ(QDir(dir.path()).entryList({"*.cache"}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(dir.filePath("Data/piec02gaz")).entryList(QDir::Files).size(), 3)
        << "nothing in the archive";
    const QString listed = test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(0).notes;

    auto next = std::make_unique<MainWindow>(platform, noPort());
    test::chooseOven(*next, "piec02gaz");
    EXPECT_EQ(next->archive().cureMeasures().fileReads(), 0);
    // The file without data rows only: a summary that came with a message is never kept.
    EXPECT_EQ(next->archive().cureMeasures().summaryReads(), 1);
    EXPECT_EQ(test::control<RichListBox>(*next, QStringLiteral("ListBox1"))->entry(0).notes, listed);
}

TEST_F(ArchiveWindow, ClickingACycleLoadsItAndFiltersShowItsSeries) {
    chooseOven("piec02gaz");
    test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->select(1);
    form2->archive().clickEntry(1);
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_FALSE(test::control<chartview::ChartView>(*form2, QStringLiteral("Chart1"))->isHidden());
    EXPECT_EQ(form2->document().chart().chartTitle(), "Komora robocza [P0010]");
    EXPECT_EQ(form2->document().chart().pointCount(0), 38);
    EXPECT_EQ(form2->statisticsTabs().caption(cycle::Stat::Burners)->text(), "2");
    EXPECT_FALSE(form2->statisticsTabs().picture(cycle::Mark::GasPicture)->isHidden());
    // Nothing is ticked after a load, so nothing is drawn until the user ticks.
    EXPECT_FALSE(form2->document().chart().isActive(0));
    EXPECT_TRUE(
        test::control<FilterListBox>(*form2, QStringLiteral("ListBoxPrawy"))->isItemVisible(8)); // burner 2
    EXPECT_FALSE(test::control<FilterListBox>(*form2, QStringLiteral("ListBoxPrawy"))
                     ->isItemVisible(11)); // no burner 3
    test::control<FilterListBox>(*form2, QStringLiteral("ListBoxPrawy"))->click(1);
    EXPECT_TRUE(form2->document().chart().isActive(0));
    EXPECT_FALSE(test::control<QLabel>(*form2, QStringLiteral("T%1Label").arg((0) + 1))->isHidden());
    test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton9"))->click();
    EXPECT_TRUE(form2->document().chart().isActive(8));
    EXPECT_TRUE(form2->document().chart().isActive(zunel::cycle::ChartModel::burnerEventBase(2) + 2));
    EXPECT_FALSE(form2->document().chart().isActive(10)); // burner 3's item is hidden, so never ticked
    EXPECT_FALSE(form2->document().chart().isActive(23));
    test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton10"))->click();
    EXPECT_FALSE(form2->document().chart().isActive(0));
}

TEST_F(ArchiveWindow, CalendarTwoClicksMakeARange) {
    chooseOven("piec02gaz");
    RangeCalendar& calendar = form2->archive().rangeCalendar();
    EXPECT_EQ(calendar.confirmButton()->text(), form2->languageLine(12));
    form2->archive().showRangePopup();
    EXPECT_EQ(calendar.calendar()->maximumDate(), QDate(2026, 3, 5));
    calendar.clickDay(QDate(2026, 3, 5));
    EXPECT_EQ(calendar.footerText(), form2->languageLine(13));
    calendar.clickDay(QDate(2026, 3, 2));
    EXPECT_EQ(calendar.footerText(), form2->languageLine(14));
    calendar.confirmButton()->click();
    EXPECT_TRUE(test::control<QFrame>(*form2, QStringLiteral("Popup1"))->isHidden());
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 2);
    EXPECT_EQ(test::control<QPushButton>(*form2, QStringLiteral("DataButton"))->text(),
              "2026-03-02 - 2026-03-05");
    EXPECT_EQ(test::control<TimeLineWidget>(*form2, QStringLiteral("TimeLine"))->rangeStart(),
              QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    EXPECT_EQ(test::control<TimeLineWidget>(*form2, QStringLiteral("TimeLine"))->rangeEnd(),
              QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
}

TEST_F(ArchiveWindow, CuringWindowStaysConsistent) {
    struct Case {
        QLineEdit* edit;
        const char* text;
        const char* minT;
        const char* minM;
        const char* maxT;
        const char* maxM;
    } cases[] = {
        {test::control<QLineEdit>(*form2, QStringLiteral("MinOknoZunelTempEdit")), "200", "200", "15", "201",
         "10"},
        {test::control<QLineEdit>(*form2, QStringLiteral("MaxOknoZunelTempEdit")), "2", "200", "15", "201",
         "10"},
        {test::control<QLineEdit>(*form2, QStringLiteral("MaxOknoZunelCzasEdit")), "15", "200", "16", "201",
         "15"},
        {test::control<QLineEdit>(*form2, QStringLiteral("MinOknoZunelCzasEdit")), "", "200", "", "201",
         "15"},
    };
    const auto defaults = form2->cureWindowPanel().cureWindow();
    EXPECT_EQ(defaults.minTemperature, 180);
    EXPECT_EQ(defaults.maxMinutes, 10);
    for (const auto& c : cases) {
        c.edit->setText(QString::fromLatin1(c.text));
        Q_EMIT c.edit->editingFinished(); // as when the user leaves the field
        EXPECT_EQ(test::control<QLineEdit>(*form2, QStringLiteral("MinOknoZunelTempEdit"))->text(), c.minT);
        EXPECT_EQ(test::control<QLineEdit>(*form2, QStringLiteral("MinOknoZunelCzasEdit"))->text(), c.minM);
        EXPECT_EQ(test::control<QLineEdit>(*form2, QStringLiteral("MaxOknoZunelTempEdit"))->text(), c.maxT);
        EXPECT_EQ(test::control<QLineEdit>(*form2, QStringLiteral("MaxOknoZunelCzasEdit"))->text(), c.maxM);
        const auto w = form2->cureWindowPanel().cureWindow();
        EXPECT_EQ(w.minMinutes.has_value(), *c.minM != 0) << c.text; // an empty edit is no number
    }
    test::control<QPushButton>(*form2, QStringLiteral("OknoWypalaniaButton"))->click();
    EXPECT_FALSE(test::control<QGroupBox>(*form2, QStringLiteral("ExpanderUstawieniaZunel"))->isHidden());
}

TEST_F(ArchiveWindow, ImportButtonFilesTheDrivesCyclesUnderTheirOven) {
    QTemporaryDir drive;
    QFile marker(drive.filePath("Zunel.movek"));
    marker.open(QIODevice::WriteOnly);
    marker.close();
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle-raw.csv"),
                drive.filePath("P0100.csv"));
    QFile junk(drive.filePath("notes.csv"));
    junk.open(QIODevice::WriteOnly);
    junk.write("no cycle here\r\n");
    junk.close();
    QTemporaryDir other; // a removable drive without the marker, found later
    platform.drives = {drive.path() + u'/', other.path() + u'/'};
    test::control<QPushButton>(*form2, QStringLiteral("ZunelLoadButton"))->click();
    EXPECT_TRUE(form2->archive().dataDriveFound());
    EXPECT_FALSE(test::control<QPushButton>(*form2, QStringLiteral("ZunelLoadButton"))->isEnabled());
    EXPECT_TRUE(test::control<QPushButton>(*form2, QStringLiteral("ZunelLoadButton"))
                    ->styleSheet()
                    .contains("rgb(0, 255, 0)"));
    EXPECT_TRUE(QFile::exists(drive.filePath("Backup/P0100.csv")));
    EXPECT_FALSE(QFile::exists(drive.filePath("P0100.csv")));
    EXPECT_TRUE(QFile::exists(dir.filePath("Data/piec02gaz/P0100.csv")));
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_EQ(test::control<ProgressDialog>(*form2, QStringLiteral("MsgDialog"))->progress(), 100);
    // The import ends with a summary in the window's language, naming what stayed on the drive.
    ASSERT_FALSE(platform.messages.isEmpty());
    EXPECT_EQ(platform.messages.last(),
              "Zarchiwizowano plików: 1 z 2.\nPozostawione na dysku:\n"
              "- notes.csv: to nie jest plik cyklu: żaden wiersz nie jest wierszem danych");

    // An import that fails leaves the button usable, so the user can mend the drive and retry.
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle-raw.csv"),
                drive.filePath("P0101.csv"));
    QDir(drive.path()).rename("Backup", "Backup.old");
    QFile blocker(drive.filePath("Backup")); // a file where the Backup folder must go
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    test::control<QPushButton>(*form2, QStringLiteral("ZunelLoadButton"))->setEnabled(true);
    test::control<QPushButton>(*form2, QStringLiteral("ZunelLoadButton"))->click();
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].startsWith("Nie można utworzyć folderu"))
        << platform.errors[0].toStdString();
    EXPECT_TRUE(test::control<QPushButton>(*form2, QStringLiteral("ZunelLoadButton"))->isEnabled());
    EXPECT_TRUE(QFile::exists(drive.filePath("P0101.csv")));

    // No drive with the marker: language line 44, the button stays usable.
    platform.drives = {other.path() + u'/'};
    auto fresh = std::make_unique<MainWindow>(platform, noPort());
    platform.messages.clear();
    test::control<QPushButton>(*fresh, QStringLiteral("ZunelLoadButton"))->click();
    EXPECT_EQ(platform.messages, QStringList{fresh->languageLine(44)});
    EXPECT_TRUE(test::control<QPushButton>(*fresh, QStringLiteral("ZunelLoadButton"))->isEnabled());
}

TEST_F(ArchiveWindow, FileDialogOpensOneFileInTheChart) {
    const QString raw = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle-raw.csv");
    form2->openFile(raw);
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(form2->document().chart().pointCount(0), 38);
    ASSERT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 1);
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(0).info, raw);
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(0).caption, "Item 0");
    // The archive form loads too, without being normalised twice.
    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv"));
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(form2->document().chart().pointCount(0), 38);

    QFile two(dir.filePath("two.csv"));
    two.open(QIODevice::WriteOnly);
    two.write("m,1\r\n3,1.5\r\n");
    two.close();
    platform.messages.clear();
    form2->openFile(two.fileName());
    EXPECT_EQ(platform.messages, QStringList{form2->languageLine(17)});
    EXPECT_EQ(form2->document().chart().pointCount(0), 0);
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 1);
}

TEST_F(ArchiveWindow, ABigCycleLoadsWhileTheWindowRunsAndASecondClickReplacesIt) {
    auto bigCycle = [&](const char* name, int rows, quint32 seed) {
        gen::CyclePlan plan;
        plan.seed = seed;
        plan.rowCount = rows;
        plan.intervalSeconds = 1;
        plan.decimalSeparator = u',';
        const QString path = dir.filePath(QLatin1String(name));
        gen::writeCycleFile(path, gen::generateCycle(plan));
        return path;
    };
    const QString first = bigCycle("first.csv", 30000, 1), second = bigCycle("second.csv", 24000, 2);
    ASSERT_GT(QFileInfo(second).size(), 4 << 20) << "big enough to load in the background";
    form2->show();
    form2->openFile(first);
    auto* progress = test::control<chartview::ChartView>(*form2, QStringLiteral("Chart1"))
                         ->findChild<QProgressBar*>("LoadProgress");
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isHidden());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_EQ(form2->document().chart().pointCount(0), 0) << "the load has not blocked the click";

    form2->openFile(second);
    QDeadlineTimer deadline(120000); // a guard against hanging, not a measure of speed
    while (!progress->isHidden() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(progress->isHidden());
    QCoreApplication::processEvents();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form2->document().chart().pointCount(0), 24000 - 2) << "the second file, loaded once";
    EXPECT_EQ(form2->document().chart().chartTitle(), "Komora robocza [second]") << "filters set up for it";
    EXPECT_EQ(form2->statisticsTabs().caption(cycle::Stat::Burners)->text(), "2");
    EXPECT_EQ(
        test::control<chartview::ChartView>(*form2, QStringLiteral("Chart1"))->seriesGraph(23)->dataCount(),
        24000 - 2)
        << "and drawn";
}

TEST_F(ArchiveWindow, ZoomButtonsCountClicksOnlyWhileTheChartShows) {
    test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton2"))->click(); // chart hidden: nothing
    EXPECT_EQ(form2->chartPage().zoomLevel(), 100);
    form2->show();
    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv"));
    ASSERT_TRUE(test::control<chartview::ChartView>(*form2, QStringLiteral("Chart1"))->isVisible());
    for (int i = 0; i < 21; ++i)
        test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton2"))->click();
    EXPECT_EQ(form2->chartPage().zoomLevel(), 200);
    EXPECT_EQ(test::control<QLabel>(*form2, QStringLiteral("AdvSmoothLabel5"))->text(), "200%");
    test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton3"))->click();
    EXPECT_EQ(test::control<QLabel>(*form2, QStringLiteral("AdvSmoothLabel5"))->text(), "195%");
    // Loading again resets the level but leaves the label until the next click.
    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv"));
    EXPECT_EQ(form2->chartPage().zoomLevel(), 100);
    EXPECT_EQ(test::control<QLabel>(*form2, QStringLiteral("AdvSmoothLabel5"))->text(), "195%");
    test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton3"))->click();
    EXPECT_EQ(test::control<QLabel>(*form2, QStringLiteral("AdvSmoothLabel5"))->text(), "100%");
    EXPECT_TRUE(test::control<chartview::ChartView>(*form2, QStringLiteral("Chart1"))->automaticRange());
}

TEST_F(ArchiveWindow, SaveDialogWritesEachType) {
    for (const char* name : {"Protocol.dat", "image001.jpg", "image002.jpg", "image003.jpg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/Data/") + QLatin1String(name),
                                dir.filePath(QStringLiteral("Data/") + QLatin1String(name))));
    form2->show();
    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv"));
    test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton9"))->click();
    QTemporaryDir out;
    const QString name = out.filePath("Raport");
    platform.messages.clear();

    form2->exporter().save(name, 1);
    EXPECT_EQ(platform.messages.last(), "Zapisano arkusz do pliku " + name + ".xls");
    QFile xls(name + ".xls");
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xls.readAll().contains("<td>date</td><td>t1</td>"));

    form2->exporter().save(name, 2);
    QFile bmp(name + ".bmp");
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    EXPECT_EQ(bmp.read(2), "BM");

    form2->exporter().save(name, 3);
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(platform.messages.last(), "Zapisano protokol do pliku " + name + ".htm");
    EXPECT_TRUE(QFile::exists(name + ".htm"));
    EXPECT_TRUE(QFile::exists(out.filePath("Data/image003.jpg")));
    // A second protocol in the same folder: the note about its picture folder is in Polish too.
    platform.messages.clear();
    form2->exporter().save(name, 3);
    EXPECT_TRUE(platform.messages.contains("Folder już istnieje"))
        << platform.messages.join('|').toStdString();

    // The reports: a workbook (a zip), a CSV table with its byte-order mark and a PDF.
    const struct {
        int type;
        const char* extension;
        QByteArray start;
    } reports[] = {{4, ".xlsx", "PK"}, {5, ".csv", "\xEF\xBB\xBF"}, {6, ".pdf", "%PDF"}};
    for (const auto& r : reports) {
        platform.errors.clear();
        form2->exporter().save(name, r.type);
        EXPECT_TRUE(platform.errors.isEmpty()) << r.extension << platform.errors.join('|').toStdString();
        QFile file(name + r.extension);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.extension;
        EXPECT_TRUE(file.readAll().startsWith(r.start)) << r.extension;
    }

    // A report never replaces a cycle of the archive, though the name typed has no extension.
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString archived = dir.filePath("Data/piec02gaz/P0010.csv");
    const QByteArray cycle = bytes(archived);
    platform.errors.clear();
    form2->exporter().save(dir.filePath("Data/piec02gaz/P0010"), 5);
    EXPECT_EQ(platform.errors.size(), 1);
    EXPECT_EQ(bytes(archived), cycle);
    // The question names the file the type really writes; "no" leaves it as it was.
    QFile old(name + ".csv");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    platform.questions.clear();
    platform.answer = false;
    form2->exporter().save(name, 5);
    ASSERT_EQ(platform.questions.size(), 1);
    EXPECT_TRUE(platform.questions[0].contains("Raport.csv")) << platform.questions[0].toStdString();
    EXPECT_EQ(bytes(name + ".csv"), "old");
}

// An oven folder with a good cycle and every kind of odd file beside it: each good cycle is listed
// and opens from its entry, each odd one is named, and a file that is no cycle leaves nothing of
// the cycle shown before it.
TEST_F(ArchiveWindow, HostileOvenListsEveryGoodCycleAndNamesEveryOddOne) {
    const QDir fixture(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/hostile-oven"));
    QDir(dir.path()).mkpath("Data/hostile");
    for (const QString& name : fixture.entryList(QDir::Files))
        QFile::copy(fixture.filePath(name), dir.filePath("Data/hostile/" + name));
    form2->archive().refreshOvens();
    chooseOven("hostile");
    EXPECT_TRUE(test::control<ProgressDialog>(*form2, QStringLiteral("MsgDialog"))->isHidden());
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    const QString L45 = form2->languageLine(45);
    ASSERT_EQ(platform.messages.size(), 5) << platform.messages.join('|').toStdString();
    EXPECT_EQ(platform.messages.mid(0, 4),
              (QStringList{L45 + "P0004.csv", L45 + "P0005.csv", L45 + "P0006.csv", L45 + "P0007.csv"}));
    EXPECT_TRUE(platform.messages[4].contains("P0002.csv")); // cut short: incomplete, not rated
    ASSERT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 4);
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->footerText(),
              "4 " + form2->languageLine(9));
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(0).progress, 30);

    platform.messages.clear();
    for (int i = 0; i < test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(); ++i) {
        test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->select(i);
        form2->archive().clickEntry(i);
        const QString name = test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(i).name;
        EXPECT_TRUE(platform.errors.isEmpty())
            << name.toStdString() << platform.errors.join('|').toStdString();
        EXPECT_TRUE(platform.messages.isEmpty()) << name.toStdString();
        EXPECT_GE(form2->document().chart().pointCount(0), 17) << name.toStdString();
        EXPECT_EQ(form2->document().chart().chartTitle(),
                  "Komora robocza [" + QFileInfo(name).completeBaseName() + "]");
    }

    // A binary file and a stray table from the file dialog: said in words, nothing stale left.
    EXPECT_NE(form2->statisticsTabs().caption(cycle::Stat::Consumption)->text(), "–");
    QFile stray(dir.filePath("stray.csv"));
    stray.open(QIODevice::WriteOnly);
    stray.write(
        "name,value\r\na,1\r\nb,2\r\nc,3\r\nd,4\r\ne,5\r\nf,6\r\ng,7\r\nh,8\r\ni,9\r\nj,10\r\nk,11\r\n");
    stray.close();
    for (const QString& path : {stray.fileName(), fixture.filePath("P0006.csv")}) {
        platform.errors.clear();
        form2->openFile(path);
        ASSERT_EQ(platform.errors.size(), 1) << path.toStdString();
        EXPECT_TRUE(
            platform.errors[0].contains(": To nie jest plik cyklu: wiersz 2 ma")) // Polish, file named
            << platform.errors[0].toStdString();
        EXPECT_EQ(form2->document().chart().pointCount(0), 0);
        EXPECT_EQ(form2->document().chart().chartTitle(),
                  "Komora robocza [" + QFileInfo(path).completeBaseName() + "]");
        EXPECT_EQ(form2->document().chart().bottomAxisTitle(), form2->languageLine(43));
        // The start state: no figure, and no zero that reads as one.
        EXPECT_EQ(form2->statisticsTabs().caption(cycle::Stat::Consumption)->text(), "–");
        EXPECT_EQ(form2->statisticsTabs().caption(cycle::Stat::SetPoint)->text(), "–");
        EXPECT_TRUE(test::control<QLabel>(*form2, QStringLiteral("FooterImage"))->isHidden());
        EXPECT_FALSE(test::control<FilterListBox>(*form2, QStringLiteral("ListBoxPrawy"))->isItemVisible(1));
    }
}

// A second oven holds other cycles under the names piec02gaz uses, beside a file whose first row
// is cut short. Whatever its scan meets, choosing that oven swaps the folder and its summaries as
// one: each entry of a later list describes the file of that oven a click opens, never a cycle of
// the oven shown before.
TEST_F(ArchiveWindow, AnOvensFolderAndItsSummariesChangeTogether) {
    const QString hostile = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/hostile-oven/");
    const QString beta = dir.filePath("Data/Beta/");
    QDir(dir.path()).mkpath("Data/Beta");
    ASSERT_TRUE(QFile::copy(hostile + "P0008.csv", beta + "p0002.csv"));
    ASSERT_TRUE(QFile::copy(hostile + "P0001.csv", beta + "P0010.csv"));
    ASSERT_TRUE(QFile::copy(hostile + "P0004.csv", beta + "P0004.csv"));
    form2->archive().refreshOvens();
    chooseOven("piec02gaz");
    ASSERT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 2);

    platform.messages.clear();
    chooseOven("Beta");
    EXPECT_TRUE(test::control<ProgressDialog>(*form2, QStringLiteral("MsgDialog"))->isHidden());
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(platform.messages, QStringList{form2->languageLine(45) + "P0004.csv"});
    // A new range from the calendar lists again from the summaries kept for the oven on show.
    form2->archive().showRange(QDate(2026, 3, 1), QDate(2026, 3, 5));
    ASSERT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 2);
    for (int i = 0; i < 2; ++i) {
        const RichEntry e = test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(i);
        const archive::CycleSummary s = archive::summariseCycle(beta + e.name, QDate(2026, 3, 5), nullptr);
        ASSERT_TRUE(s.endTime) << e.name.toStdString();
        EXPECT_TRUE(e.notes.contains(":</b> " + s.startTime + "<br>")) << e.notes.toStdString();
        EXPECT_TRUE(e.notes.contains(":</b> " + s.endTime->join(u':') + "<br>")) << e.notes.toStdString();
    }
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(1).name, "P0010.csv");
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->entry(1).progress,
              30); // reaching 175 °C at 22:08, the last row drawn at 22:17, of 30 minutes
    test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->select(1);
    form2->archive().clickEntry(1);
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(form2->document().chart().pointCount(0), 18) << "Beta's P0010, not piec02gaz's (38 points)";
}

// An oven of thousands of files is scanned beside the window: the window answers a click while
// the scan runs, and a second oven chosen meanwhile drops the first scan, whose cycles never
// reach the list.
TEST_F(ArchiveWindow, AnOvensScanLeavesTheWindowToTheUserAndASecondChoiceDropsIt) {
    form2->resize(1117, 830);
    form2->show();
    auto* list = test::control<RichListBox>(*form2, QStringLiteral("ListBox1"));
    const auto listPicture = [&] {
        QCoreApplication::processEvents();
        return list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    chooseOven("piec02gaz");
    ASSERT_EQ(list->count(), 2);
    chooseOven("Alpha");
    ASSERT_EQ(list->count(), 0);

    // The big oven: the fixture cycle, started today, under twenty thousand names (hard links).
    const QString fixture = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");
    QDir(dir.path()).mkpath("Data/Big");
    for (int i = 0; i < 20000; ++i) {
        const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("Data/Big/P%1.csv").arg(i, 5, 10, QChar(u'0'))));
        ASSERT_EQ(::link(QFile::encodeName(fixture).constData(), name.constData()), 0);
    }
    form2->archive().refreshOvens();
    int listings = 0;
    QObject::connect(&form2->archive(), &ArchiveBrowser::ovenListed, [&] { ++listings; });

    form2->archive().chooseOven(test::control<QComboBox>(*form2, QStringLiteral("ComboPiec"))->findText("Big"));
    ASSERT_TRUE(form2->archive().scanning());
    EXPECT_EQ(form2->archive().currentOvenName(), "Big") << "the window closed now remembers it";
    EXPECT_TRUE(test::control<ProgressDialog>(*form2, QStringLiteral("MsgDialog"))->isVisible());
    // A click on the date button, through the event loop as a person's click comes, opens the
    // range pop-up while the scan goes on.
    auto* dateButton = test::control<QPushButton>(*form2, QStringLiteral("DataButton"));
    QTimer::singleShot(0, dateButton, [dateButton] { QTest::mouseClick(dateButton, Qt::LeftButton); });
    auto* popup = test::control<QFrame>(*form2, QStringLiteral("Popup1"));
    for (QDeadlineTimer wait(5000); !popup->isVisible() && !wait.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(form2->archive().scanning()) << "the click waited for the scan";
    form2->archive().closeRangePopup();

    // The other oven, chosen before the big one is done: only its cycles are listed.
    chooseOven("piec02gaz");
    EXPECT_EQ(listings, 1);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->entry(1).name, "P0010.csv");
    const QImage afterDrop = listPicture();
    EXPECT_TRUE(test::control<ProgressDialog>(*form2, QStringLiteral("MsgDialog"))->isHidden());
    // Nothing of the dropped scan arrives later either: once its worker has ended, what it could
    // still have posted has been delivered.
    for (QDeadlineTimer wait(10000); form2->archive().scansAlive() > 0 && !wait.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(list->count(), 2);
    // The list looks as a fresh listing of the oven does, both taken once the window has settled
    // (a busy machine may still be laying the window out when the first listing is drawn).
    chooseOven("Alpha");
    chooseOven("piec02gaz");
    EXPECT_EQ(afterDrop, listPicture());
}

TEST_F(ArchiveWindow, ABadFieldIsNamedWithItsFileAndLine) {
    QFile fixture(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = fixture.readAll().split('\n');
    QList<QByteArray> fields = lines[4].split(';');
    fields[8] = "x";
    lines[4] = fields.join(';');
    QFile bad(dir.filePath("bad.csv"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(lines.join('\n'));
    bad.close();
    form2->openFile(bad.fileName());
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].startsWith("bad.csv: Wiersz 5: 'x' nie jest"))
        << platform.errors[0].toStdString();
}

// The language switch reaches what is on show: the list is listed again in the new language, the
// centre pages are named in it, and the chart's title keeps the cycle's number.
TEST_F(ArchiveWindow, LanguageSwitchReachesTheListTheTabsAndTheTitle) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/EN.dat"), dir.filePath("EN.dat")));
    chooseOven("piec02gaz");
    auto* list = test::control<RichListBox>(*form2, QStringLiteral("ListBox1"));
    list->select(1);
    form2->archive().clickEntry(1);
    auto* centre = test::control<QTabWidget>(*form2, QStringLiteral("GlownySrodekPager"));
    const QString polishStart = form2->languageLine(22);
    EXPECT_TRUE(list->entry(0).notes.contains(polishStart));

    test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton7"))->click();
    const QString englishStart = form2->languageLine(22);
    ASSERT_NE(englishStart, polishStart);
    EXPECT_TRUE(list->entry(0).notes.contains(englishStart)) << list->entry(0).notes.toStdString();
    EXPECT_EQ(centre->tabText(0), "Chart");
    EXPECT_EQ(form2->document().chart().chartTitle(), form2->languageLine(10) + " [P0010]");
    // What has no line in the language files follows the program's own words.
    const auto polishOwnWords = [&](bool polish) {
        EXPECT_EQ(form2->document().filters().item(45).caption, polish ? "Temperatura zadana" : "Set point");
        EXPECT_EQ(test::control<QLabel>(*form2, QStringLiteral("AbsoluteTimeCaption"))->text(),
                  polish ? "Czas bezwzględny" : "Absolute time");
        EXPECT_EQ(ExportAction::typeNames().first(), polish ? "Plik Excel (*.xls)" : "Excel file (*.xls)");
        EXPECT_EQ(form2->archive().rangeCalendar().calendar()->locale().language(),
                  polish ? QLocale::Polish : QLocale::English);
    };
    polishOwnWords(false);

    test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton6"))->click();
    EXPECT_TRUE(list->entry(0).notes.contains(polishStart)) << list->entry(0).notes.toStdString();
    EXPECT_EQ(centre->tabText(0), "Wykres");
    EXPECT_EQ(form2->document().chart().chartTitle(), "Komora robocza [P0010]");
    polishOwnWords(true);
}

// A cycle index that is a FIFO would hold whoever opens it: it is not opened, the list comes up
// rated from the files, and the status bar says the index is away, its reason as the tip.
TEST_F(ArchiveWindow, AnIndexThatIsNoFileIsPassedOver) {
    const QString index = dir.filePath(plantindex::sqliteFileName());
    ASSERT_EQ(::mkfifo(QFile::encodeName(index).constData(), 0600), 0);
    chooseOven("piec02gaz");
    ASSERT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 2);
    EXPECT_GT(form2->archive().cureMeasures().fileReads(), 0);
    auto* bar = test::control<StatusBar>(*form2, QStringLiteral("DolnyBar"));
    EXPECT_FALSE(bar->panelText(StatusBar::Panel::Index).isEmpty());
    chooseOven("Alpha");
    chooseOven("piec02gaz");
    form2->archive().finishKeeping();
    EXPECT_EQ(test::control<RichListBox>(*form2, QStringLiteral("ListBox1"))->count(), 2);
    EXPECT_FALSE(QFileInfo(index).isFile()) << "the FIFO is left as it is";
}

// "Absolute time" redraws the cycle on screen at once: clock times on the axis become the time since
// the start, and back, and the picture follows.
TEST_F(ArchiveWindow, AbsoluteTimeRedrawsTheLoadedCycleAtOnce) {
    form2->resize(1117, 830);
    form2->show();
    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv"));
    test::control<QPushButton>(*form2, QStringLiteral("AdvSmoothButton9"))->click(); // tick every series
    auto* chart = test::control<chartview::ChartView>(*form2, QStringLiteral("Chart1"));
    const auto picture = [&] {
        QCoreApplication::processEvents();
        return chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto firstLabel = [&] { return form2->document().chart().xLabel(0, 0); };
    const QImage clock = picture();
    const QString clockLabel = firstLabel();

    auto* absolute = test::control<QCheckBox>(*form2, QStringLiteral("AbsoluteTimeSlider"));
    absolute->setChecked(false);
    EXPECT_EQ(firstLabel(), "00:00");
    EXPECT_NE(firstLabel(), clockLabel);
    EXPECT_NE(picture(), clock);
    EXPECT_EQ(form2->document().name(), "gas-cycle");

    absolute->setChecked(true);
    EXPECT_EQ(firstLabel(), clockLabel);
    EXPECT_EQ(picture(), clock); // the part probe's tick stays too
}

TEST_F(ArchiveWindow, ThePdfReportDrawsTheTemperaturesWithNothingTicked) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty() ||
        QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler's pdftoppm and pdftotext are not installed";
    form2->show();
    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv"));
    const cycle::ChartModel& chart = form2->document().chart();
    for (int s = 0; s < chart.seriesCount(); ++s)
        ASSERT_FALSE(chart.series(s).active) << "series " << s << " is ticked after the load";
    QTemporaryDir out;
    const QString name = out.filePath("Raport");
    form2->exporter().setReportFields({"Rama R-12", "Linia 2", "RAL 9005/118", "J. Nowak"});
    form2->exporter().save(name, 6);
    ASSERT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();

    QProcess text;
    text.start("pdftotext", {"-layout", name + ".pdf", "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* needle : {"T1 [°C]", "T2 [°C]", "Temp detalu 1 [°C]", "Temperatura zadana [°C]",
                               "Rama R-12", "Linia 2", "RAL 9005/118", "J. Nowak"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(needle))) << needle;
    EXPECT_FALSE(words.contains("Series")) << words.toStdString();

    // T1's red across the chart, in the picture of page 1 as a reader sees it.
    QProcess render;
    render.start("pdftoppm", {"-r", "72", "-png", "-f", "1", "-l", "1", "-singlefile", name + ".pdf", name});
    ASSERT_TRUE(render.waitForFinished());
    QImage page(name + ".png");
    ASSERT_FALSE(page.isNull());
    page = page.convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            red += qRed(p) > 220 && qGreen(p) < 70 && qBlue(p) < 70;
        }
    EXPECT_GT(red, 150);
}

TEST_F(ArchiveWindow, TheSaveDialogKeepsTheReportFieldsTyped) {
    EXPECT_EQ(form2->exporter().reportFields().product, QString());
    // The dialog is offered only with a cycle to save.
    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv"));
    // The dialog is modal: type into its report panel once it shows, then cancel it.
    QTimer::singleShot(0, form2.get(), [this] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        test::control<QLineEdit>(*dialog, QStringLiteral("ReportProductEdit"))->setText("Rama R-12");
        test::control<QLineEdit>(*dialog, QStringLiteral("ReportOperatorEdit"))->setText("J. Nowak");
        dialog->reject();
    });
    form2->exporter().askAndSave(form2.get());
    EXPECT_EQ(form2->exporter().reportFields().product, "Rama R-12");
    EXPECT_EQ(form2->exporter().reportFields().operatorName, "J. Nowak");
    // Opened again, the panel shows what was typed.
    QTimer::singleShot(0, form2.get(), [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(test::control<QLineEdit>(*dialog, QStringLiteral("ReportProductEdit"))->text(),
                  "Rama R-12");
        dialog->reject();
    });
    form2->exporter().askAndSave(form2.get());

    // Another cycle starts without them: fields belong to one cycle. Those of the cycle before
    // are one click away, never taken unasked.
    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/probes-cycle.csv"));
    EXPECT_EQ(form2->exporter().reportFields().product, QString());
    QTimer::singleShot(0, form2.get(), [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* product = test::control<QLineEdit>(*dialog, QStringLiteral("ReportProductEdit"));
        EXPECT_EQ(product->text(), QString());
        auto* asLast = test::control<QPushButton>(*dialog, QStringLiteral("ReportFieldsAsLastButton"));
        EXPECT_TRUE(asLast->isEnabled());
        asLast->click();
        EXPECT_EQ(product->text(), "Rama R-12");
        dialog->reject();
    });
    form2->exporter().askAndSave(form2.get());
}

// "Raport okresu" writes the listed range's cycles into one PDF on a worker: the window keeps
// running its timers meanwhile, the progress dialog shows, and Cancel leaves no file behind.
TEST_F(ArchiveWindow, PeriodReportRunsBesideTheWindowAndCanBeCancelled) {
    // Day-long enough that the work outlasts a turn of the event loop many times over.
    QDir(dir.path()).mkpath("Data/piec07gaz");
    for (int i = 1; i <= 6; ++i) {
        gen::CyclePlan plan;
        plan.seed = i;
        plan.rowCount = 17280;
        plan.partProbes = i % 3;
        plan.decimalSeparator = u',';
        plan.start = QDateTime(QDate(2026, 3, i), QTime(6, 0));
        gen::writeCycleFile(dir.filePath(QStringLiteral("Data/piec07gaz/P%1.csv").arg(i, 4, 10, QChar(u'0'))),
                            gen::generateCycle(plan));
    }
    form2->show();
    form2->archive().refreshOvens();
    chooseOven("piec07gaz");
    form2->archive().showRange(QDate(2026, 3, 2), QDate(2026, 3, 5));
    auto* button = test::control<QPushButton>(*form2, QStringLiteral("PeriodReportButton"));
    EXPECT_EQ(button->text(), "Raport okresu");
    EXPECT_TRUE(button->isVisibleTo(form2.get()));

    QTemporaryDir out;
    const QString name = out.filePath("okres");
    int ticks = 0;
    bool dialogShown = false;
    QTimer beside;
    QObject::connect(&beside, &QTimer::timeout, [&] {
        ++ticks;
        if (auto* d = form2->findChild<QWidget*>(QStringLiteral("PeriodReportProgress")))
            dialogShown = dialogShown || d->isVisible();
    });
    beside.start(1);
    platform.messages.clear();
    form2->periodReport().write(name);
    beside.stop();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(dialogShown);
    QFile pdf(name + ".pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The summary page and a page or more for each of the four cycles of 2 to 5 March.
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 5);
    EXPECT_EQ(platform.messages.last(), "Zapisano raport do pliku " + name + ".pdf");

    // Cancelled as soon as the dialog is up: a message, no error, no file.
    platform.messages.clear();
    QTimer::singleShot(0, form2.get(), [&] {
        if (auto* d = form2->findChild<QProgressDialog*>(QStringLiteral("PeriodReportProgress")))
            if (auto* cancel = d->findChild<QPushButton*>()) cancel->click();
    });
    form2->periodReport().write(out.filePath("przerwany"));
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(platform.messages, QStringList{"Raport okresu przerwano."});
    EXPECT_FALSE(QFile::exists(out.filePath("przerwany.pdf")));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).contains("okres.pdf"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).join(" ").toStdString(), "okres.pdf");
}

// A file opened from the dialog speaks of its own oven: one of the archive chooses that oven and
// lists its day with its entry selected, so the totals, the timeline and a period report are that
// oven's; one from elsewhere leaves nothing of the oven listed before and says it is outside.
TEST_F(ArchiveWindow, AnOpenedFileShowsItsOwnOvenOrSaysItIsOutsideTheArchive) {
    auto* ovens = test::control<QComboBox>(*form2, QStringLiteral("ComboPiec"));
    auto* list = test::control<RichListBox>(*form2, QStringLiteral("ListBox1"));
    chooseOven("Alpha");
    form2->openFile(dir.filePath("Data/piec02gaz/P0010.csv"));
    test::waitForScan(form2->archive());
    EXPECT_EQ(ovens->currentText(), "piec02gaz");
    ASSERT_EQ(list->count(), 2);
    ASSERT_GE(list->selectedIndex(), 0);
    EXPECT_EQ(list->entry(list->selectedIndex()).name, "P0010.csv");
    EXPECT_EQ(test::control<QPushButton>(*form2, QStringLiteral("DataButton"))->text(), "2026-03-05 - 2026-03-05");
    EXPECT_EQ(test::control<TimeLineWidget>(*form2, QStringLiteral("TimeLine"))->sections().size(), 2);
    EXPECT_TRUE(form2->periodReport().hasPeriod());
    EXPECT_TRUE(form2->archive().currentOvenFolder().endsWith("/piec02gaz/"));
    EXPECT_EQ(form2->document().path(), dir.filePath("Data/piec02gaz/P0010.csv"));

    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv"));
    EXPECT_EQ(ovens->currentIndex(), -1);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->entry(0).notes, "Plik spoza archiwum");
    EXPECT_TRUE(test::control<TimeLineWidget>(*form2, QStringLiteral("TimeLine"))->sections().isEmpty());
    EXPECT_TRUE(test::control<QLabel>(*form2, QStringLiteral("FooterConsLabel"))->text().isEmpty());
    EXPECT_FALSE(form2->periodReport().hasPeriod());
    EXPECT_TRUE(form2->archive().currentOvenFolder().isEmpty());
}

// Printing is the saved report: a print to a PDF file on a printer of its own resolution shows the
// same pages as "Zapisz" as PDF, page for page, as a reader sees them.
TEST_F(ArchiveWindow, APrintedReportIsTheSavedReport) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler's pdftoppm and pdfinfo are not installed";
    form2->show();
    form2->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/probes-cycle.csv"));
    QTemporaryDir out;
    form2->exporter().save(out.filePath("saved"), 6);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("printed.pdf"));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(16, 14, 16, 12),
                                      QPageLayout::Millimeter));
    form2->exporter().print(printer);
    ASSERT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();

    const auto pageCount = [](const QString& pdf) {
        QProcess info;
        info.start("pdfinfo", {pdf});
        info.waitForFinished();
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        return QRegularExpression("Pages:\\s+(\\d+)").match(text).captured(1).toInt();
    };
    const int pages = pageCount(out.filePath("saved.pdf"));
    ASSERT_GE(pages, 2);
    EXPECT_EQ(pageCount(out.filePath("printed.pdf")), pages);
    const auto picture = [&](const QString& pdf, int page) {
        const QString png = out.filePath(QStringLiteral("page-%1").arg(page));
        QProcess render;
        render.start("pdftoppm", {"-r", "60", "-png", "-f", QString::number(page), "-l", QString::number(page),
                                  "-singlefile", pdf, png});
        render.waitForFinished();
        return QImage(png + ".png").convertToFormat(QImage::Format_RGB32);
    };
    for (int page = 1; page <= pages; ++page) {
        const QImage saved = picture(out.filePath("saved.pdf"), page);
        const QImage printed = picture(out.filePath("printed.pdf"), page);
        ASSERT_FALSE(saved.isNull());
        ASSERT_EQ(printed.size(), saved.size()) << page;
        int differing = 0;
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x) {
                const QRgb a = saved.pixel(x, y), b = printed.pixel(x, y);
                differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                 std::abs(qBlue(a) - qBlue(b)) >
                             60;
            }
        // Anti-aliasing may round an edge otherwise; a garbled band, label or table moves thousands.
        EXPECT_LT(differing, saved.width() * saved.height() / 500) << "page " << page;
    }
}
