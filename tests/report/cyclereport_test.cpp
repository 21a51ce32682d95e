// What the cycle reports state about a cycle file, against what the rest of the program says.
#include "archive/archiverow.h"
#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "cycle/chartmodel.h"
#include "cycle/cyclefile.h"
#include "cycle/loader.h"
#include "report/cyclereport.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

using namespace zunel;

namespace {

class CycleReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        num::setDecimalSeparator(u',');
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("oven");
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    // A cycle of the given set point: 20 °C at 6:00, 190 °C from 6:10 to 6:40, 60 programmed
    // minutes. Written into the oven folder; loaded as a list click loads it.
    QString write(const char* setPoint) {
        QStringList lines{"m;1;2;3"};
        for (const auto& [minute, chamber] :
             {std::pair{0, "20"}, {10, "190"}, {40, "190"}, {40, "20"}, {40, "20"}})
            lines.append(test::row({{4, QString::number(minute)}, {8, chamber}, {48, setPoint}}));
        const QString path = dir.filePath("oven/P0001.csv");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lines.join("\r\n") + "\r\n").toUtf8());
        return path;
    }

    report::CycleReport reportOf(const QString& path) {
        const QStringList lines = cycle::readCycleBuffer(path);
        cycle::CycleLoader loader(chart, panel, values, language, [](const QString&) {});
        EXPECT_TRUE(loader.load(lines, false));
        report::ReportInput in;
        in.chart = &chart;
        in.panel = &panel;
        in.values = &values;
        in.lines = lines;
        in.file = path;
        in.cureWindow = analysis::CureWindow{};
        return report::buildReport(in);
    }

    QTemporaryDir dir;
    LanguageTable language;
    cycle::ChartModel chart;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
};

} // namespace

// The rating a report states is the list's: the same share for a cycle the list rates, none for
// one whose set point the list refuses (an integer cast of 3,000,000,000 once rated it 7%).
TEST_F(CycleReportTest, StatesTheListsRating) {
    struct Case {
        const char* setPoint;
        int rating; // -1: the list refuses the set point
    } cases[] = {{"180", 50}, {"180,7", 50}, {"3000000000", -1}, {"-3000000000", -1}, {"6e10", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setPoint);
        const QString path = write(c.setPoint);
        const archive::CycleSummary summary = archive::summariseCycle(path, QDate(2016, 3, 7), nullptr);
        archive::CureMeasureCache cache;
        if (c.rating < 0)
            EXPECT_THROW(archive::cycleRating(summary, dir.filePath("oven"), cache), Error);
        else
            EXPECT_EQ(archive::cycleRating(summary, dir.filePath("oven"), cache), c.rating);
        const report::CycleReport report = reportOf(path);
        ASSERT_TRUE(report.cure);
        EXPECT_EQ(report.cure->rating, std::max(c.rating, 0));
        EXPECT_EQ(report.cure->programmedSeconds, 3600);
        EXPECT_EQ(report.cure->heldSeconds, c.rating < 0 ? 0 : 1800);
    }
}

// The rows keep the controller's clock as the file says it. A cycle through the night the clocks
// go forward (27 March 2016 in Poland, 2:00 to 3:00) once read 2:30 as 3:30 in the local zone.
TEST_F(CycleReportTest, RowTimesAreTheControllersClockWhateverTheLocalZone) {
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    QStringList lines{"m;1;2;3"};
    for (const auto& [hour, minute] :
         {std::pair{"1", "50"}, {"2", "10"}, {"2", "30"}, {"3", "10"}, {"3", "10"}, {"3", "10"}})
        lines.append(test::row({{3, hour}, {4, minute}, {55, "27"}}));
    const QString path = dir.filePath("oven/P0002.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((lines.join("\r\n") + "\r\n").toUtf8());
    f.close();
    const report::CycleReport report = reportOf(path);
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    QStringList times;
    for (const report::ReportRow& r : report.rows)
        times.append(r.time.toString("HH:mm:ss"));
    EXPECT_EQ(times.join(' ').toStdString(), "01:50:00 02:10:00 02:30:00 03:10:00");
    EXPECT_EQ(report.start.secsTo(report.end), 80 * 60);
}
