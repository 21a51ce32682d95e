#include "analysis/cureschedule.h"
#include "analysis/probes.h"
#include "archive/archiverow.h"
#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace zunel::analysis;
using zunel::cycle::ChartModel;
namespace series = zunel::cycle::series;

namespace {

// A powder maker's schedule: 25 min at 160 °C, 15 min at 180 °C, 10 min at 200 °C.
CureSchedule polyester() {
    return parsePoints(QStringLiteral("Polyester"), QStringLiteral("200:10, 160:25, 180:15"));
}

// Readings every `step` seconds at one temperature for `seconds`.
QVector<Sample> constant(double temperature, int seconds, int step = 60) {
    QVector<Sample> out;
    for (int s = 0; s <= seconds; s += step)
        out.append({double(s), temperature});
    return out;
}

} // namespace

TEST(CureSchedule, RequiredMinutesInterpolateInLogTime) {
    const CureSchedule s = polyester();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double temperature, minutes;
    } cases[] = {
        {160, 25},
        {180, 15},
        {200, 10},                     // on the points
        {190, std::sqrt(15.0 * 10.0)}, // halfway: the geometric mean
        {170, std::sqrt(25.0 * 15.0)}, //
        {185, std::exp(0.75 * std::log(15.0) + 0.25 * std::log(10.0))},
        {159.9, inf},
        {20, inf}, // below the lowest point nothing cures
        {200.1, 10},
        {260, 10}, // above the highest its minutes hold
    };
    for (const Case& c : cases) {
        if (std::isinf(c.minutes))
            EXPECT_EQ(requiredMinutes(s, c.temperature), c.minutes) << c.temperature;
        else
            EXPECT_NEAR(requiredMinutes(s, c.temperature), c.minutes, 1e-9) << c.temperature;
    }
}

TEST(CureSchedule, CureGainedAgainstHandComputedTables) {
    const CureSchedule s = polyester();
    struct Case {
        const char* what;
        QVector<Sample> samples;
        double percent;
    } cases[] = {
        {"10 min at 200", constant(200, 600), 100},
        {"15 min at 180", constant(180, 900), 100},
        {"25 min at 160, read every 20 s", constant(160, 1500, 20), 100},
        {"30 min at 180", constant(180, 1800), 200},
        {"600 s at 190", constant(190, 600, 10), 100 * 10 / std::sqrt(150.0)},
        {"an hour just below the lowest point", constant(159.9, 3600), 0},
        {"5 min above the highest", constant(240, 300), 50},
        // A ramp: each reading carries the minute since the one before it.
        {"ramp 170..200",
         {{0, 170}, {60, 180}, {120, 190}, {180, 200}},
         100 * (1 / 15.0 + 1 / std::sqrt(150.0) + 1 / 10.0)},
        {"uneven spacing, one temperature", {{0, 200}, {30, 200}, {330, 200}, {600, 200}}, 100},
        {"uneven spacing, two temperatures",
         {{0, 180}, {300, 200}, {360, 180}},
         100 * (300 / 600.0 + 60 / 900.0)},
        {"one reading", {{0, 200}}, 0},
        {"none", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curePercent(s, c.samples), c.percent, 1e-9) << c.what;
}

TEST(CureSchedule, VerdictMarksUnderCureAndOverBake) {
    CureSchedule s = polyester();
    EXPECT_EQ(verdictOf(s, 99.99), Verdict::Under);
    EXPECT_EQ(verdictOf(s, 100), Verdict::Ok);
    EXPECT_EQ(verdictOf(s, 200), Verdict::Ok);
    EXPECT_EQ(verdictOf(s, 200.01), Verdict::Over);
    s.overBakePercent = 150;
    EXPECT_EQ(verdictOf(s, 150.01), Verdict::Over);
    EXPECT_EQ(verdictWord(Verdict::Under), "under");
    EXPECT_EQ(verdictWord(Verdict::Ok), "ok");
    EXPECT_EQ(verdictWord(Verdict::Over), "over");
}

TEST(CureSchedule, InlinePointsAreCheckedAndSorted) {
    const CureSchedule s = parsePoints("x", "200:10,160:25.5,180:15");
    ASSERT_EQ(s.points.size(), 3);
    EXPECT_EQ(s.points[0].temperature, 160);
    EXPECT_EQ(s.points[0].minutes, 25.5);
    EXPECT_EQ(s.points[2].temperature, 200);
    struct Case {
        const char* pairs;
        const char* error;
    } bad[] = {
        {"200:10", "at least two points"},
        {"", "at least two points"},
        {"200:10,180", "'180' is not a temperature:minutes pair"},
        {"200:10,180:1:5", "'180:1:5' is not a temperature:minutes pair"},
        {"200:10,18O:15", "'18O' is not a valid floating point value"},
        {"200:10,180:15,180:20", "names 180 °C twice"},
        {"200:20,180:15", "must fall as the temperature rises"},
        {"200:0,180:15", "must lie between 0.01 and 1000000"},
        {"200:0.001,180:15", "must lie between 0.01 and 1000000"},
        {"200:5,180:2e6", "must lie between 0.01 and 1000000"},
        {"200:5,-300:15", "must lie between -273.15 and 10000"},
        {"200:10,180:nan", "'nan' is not a valid floating point value"},
    };
    for (const Case& c : bad) {
        try {
            parsePoints("x", c.pairs);
            ADD_FAILURE() << c.pairs << " was accepted";
        } catch (const zunel::Error& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.error))) << e.text().toStdString();
        }
    }
}

TEST(ScheduleFile, BadLinesAreNamedAndTheOthersStillLoad) {
    const ScheduleFile f = parseScheduleFile({
        "# Cure schedules",                                // 1
        "Polyester = 160:25, 180:15, 200:10",              // 2
        "",                                                // 3
        "Epoxy 160:20, 180:12",                            // 4: no '='
        "Hybrid = 150:30, 170:20, 190:10; over-bake 250%", // 5
        "Low = 140:40",                                    // 6: one point
        "Polyester = 170:20, 190:10",                      // 7: taken name
        " = 170:20, 190:10",                               // 8: no name
        "Fast = 180:10, 200:5; overbake",                  // 9: bad option
        "Zywica żółta = 180:12, 200:6",                    // 10
    });
    ASSERT_EQ(f.schedules.size(), 3);
    EXPECT_EQ(f.schedules[0].name, "Polyester");
    EXPECT_EQ(f.schedules[0].overBakePercent, 200);
    EXPECT_EQ(f.schedules[1].name, "Hybrid");
    EXPECT_EQ(f.schedules[1].overBakePercent, 250);
    EXPECT_EQ(f.schedules[2].name, QString::fromUtf8("Zywica żółta"));
    ASSERT_EQ(f.errors.size(), 5) << f.errors.join('\n').toStdString();
    const char* expected[] = {"Line 4: ", "Line 6: ", "Line 7: ", "Line 8: ", "Line 9: "};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(f.errors[i].startsWith(expected[i])) << f.errors[i].toStdString();
    EXPECT_TRUE(f.errors[2].contains("\"Polyester\" is already defined"));
    EXPECT_EQ(f.find("Hybrid"), &f.schedules[1]);
    EXPECT_EQ(f.find("Epoxy"), nullptr);
}

TEST(ScheduleFile, SavingReplacesOneLineAndKeepsTheRest) {
    QTemporaryDir dir;
    const QString path = dir.filePath(scheduleFileName());
    EXPECT_TRUE(readScheduleFile(path).schedules.isEmpty()); // no file yet: no schedules, no error
    EXPECT_TRUE(readScheduleFile(path).errors.isEmpty());

    CureSchedule fast = parsePoints(QString::fromUtf8("Szybki żółty"), "180:10, 200:5.5");
    fast.overBakePercent = 180;
    saveSchedule(path, fast);
    zunel::text::writeLinesAtomic(path,
                                  zunel::text::readLines(path) +
                                      QStringList{"# a note", "Broken = 1", "Polyester = 160:25, 200:10"});
    fast.points[1].minutes = 6;
    saveSchedule(path, fast);
    saveSchedule(path, polyester());

    EXPECT_EQ(zunel::text::readLines(path),
              (QStringList{QString::fromUtf8("Szybki żółty = 180:10, 200:6; over-bake 180%"), "# a note",
                           "Broken = 1", "Polyester = 160:25, 180:15, 200:10"}));
    const ScheduleFile f = readScheduleFile(path);
    ASSERT_EQ(f.schedules.size(), 2);
    EXPECT_EQ(f.schedules[0].overBakePercent, 180);
    EXPECT_EQ(f.schedules[0].points[1].minutes, 6);
    EXPECT_EQ(f.errors.size(), 1);
    // Nothing is left beside the file by the atomic write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{scheduleFileName()});

    // A name that would not read back (a note, a split at "=") is refused, the file untouched.
    const QStringList before = zunel::text::readLines(path);
    for (const char* name : {"#1 Poliester", "Epoxy=Low"}) {
        const CureSchedule odd = parsePoints(QString::fromUtf8(name), "180:10, 200:5");
        EXPECT_THROW(saveSchedule(path, odd), zunel::Error) << name;
    }
    EXPECT_EQ(zunel::text::readLines(path), before);
}

TEST(ScheduleFile, AScheduleWrittenReadsBackExactly) {
    CureSchedule s;
    s.name = "Fine";
    s.points = {{180.00000000000003, 12.345678901234567}, {180.00000000000006, 12.345678901234565}};
    s.overBakePercent = 222.22222222222223;
    normalise(s);
    const CureSchedule back = parseScheduleLine(formatScheduleLine(s));
    ASSERT_EQ(back.points.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.points[i].temperature, s.points[i].temperature);
        EXPECT_EQ(back.points[i].minutes, s.points[i].minutes);
    }
    EXPECT_EQ(back.overBakePercent, s.overBakePercent);
    EXPECT_EQ(formatScheduleLine(parsePoints("P", "160:25, 200:10.5")), "P = 160:25, 200:10.5");
}

TEST(ScheduleFile, ShippedExamplesLoadWithoutErrors) {
    const ScheduleFile f = readScheduleFile(ZUNEL_SOURCE_DIR "/dist/Schedules.dat");
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
    EXPECT_EQ(f.schedules.size(), 2);
}

namespace {

// A cycle's lines: header, rows at the given clock times and temperatures, two closing lines.
struct Row {
    const char *hour, *minute, *second, *t1, *t2;
    const char* probes = "0"; // field 83
    const char* part1 = "0";
    const char* part2 = "0";
    const char* day = "7"; // of March 2016
};

QStringList cycleLines(std::initializer_list<Row> rows) {
    QStringList lines{"m;1;2;3"};
    for (const Row& r : rows)
        lines.append(zunel::test::row({{3, r.hour},
                                       {4, r.minute},
                                       {5, r.second},
                                       {1, r.t1},
                                       {2, r.t2},
                                       {83, r.probes},
                                       {84, r.part1},
                                       {85, r.part2},
                                       {55, r.day}}));
    lines.append("0;0");
    lines.append("end");
    return lines;
}

} // namespace

TEST(CycleCure, ClockTimesWrapPastMidnightAndProbesCountWhenPresent) {
    const QStringList lines = cycleLines({
        {"23", "58", "0", "200", "150", "2", "180", "170"},
        {"23", "59", "0", "200", "150", "2", "180", "170"},
        {"0", "0", "30", "200", "150", "2", "180", "170", "8"}, // past midnight: 90 s after the one before
        {"0", "5", "30", "200", "150", "1", "180", "170", "8"}, // the second probe has stopped reporting
    });
    const QVector<Sample> t1 = cycleSamples(lines, series::T1);
    ASSERT_EQ(t1.size(), 4);
    EXPECT_EQ(t1[1].seconds - t1[0].seconds, 60);
    EXPECT_EQ(t1[2].seconds - t1[1].seconds, 90);
    EXPECT_EQ(t1[3].seconds - t1[2].seconds, 300);
    EXPECT_EQ(cycleSamples(lines, series::Part1).size(), 4);
    EXPECT_EQ(cycleSamples(lines, series::Part2).size(), 3);
    EXPECT_TRUE(cycleSamples(lines, series::Power).isEmpty());

    ChartModel chart;
    chart.setTitle(series::T1, "Air 1");
    chart.setTitle(series::Part1, "Part A");
    const QVector<SeriesCure> cure = cycleCure(lines, chart, polyester());
    ASSERT_EQ(cure.size(), 4);
    // T1: 450 s at 200 °C of 600 needed.
    EXPECT_EQ(cure[0].index, series::T1);
    EXPECT_EQ(cure[0].title, "Air 1");
    EXPECT_NEAR(cure[0].percent, 75, 1e-9);
    EXPECT_EQ(cure[0].verdict, Verdict::Under);
    EXPECT_EQ(cure[1].index, series::T2);
    EXPECT_NEAR(cure[1].percent, 0, 1e-9); // 150 °C is below the schedule
    EXPECT_EQ(cure[2].index, series::Part1);
    EXPECT_EQ(cure[2].title, "Part A");
    EXPECT_NEAR(cure[2].percent, 100 * 450 / 900.0, 1e-9);
    EXPECT_EQ(cure[3].index, series::Part2);
    EXPECT_NEAR(cure[3].percent, 100 * 150 / (std::sqrt(25.0 * 15.0) * 60), 1e-9);

    // Without probes the part series are left out.
    const QVector<SeriesCure> airOnly =
        cycleCure(cycleLines({{"6", "0", "0", "200", "200"}}), chart, polyester());
    ASSERT_EQ(airOnly.size(), 2);
}

namespace {

// Every minute from 6:00 on, one reading per entry of each probe list (°C); empty part lists
// leave the probe out.
QStringList probeLines(const QVector<int>& t1, const QVector<int>& t2, const QVector<int>& part1,
                       const QVector<int>& part2) {
    QStringList lines{"m;1;2;3"};
    for (qsizetype i = 0; i < t1.size(); ++i) {
        const int probes = part2.isEmpty() ? (part1.isEmpty() ? 0 : 1) : 2;
        lines.append(zunel::test::row({{3, QString::number(6 + i / 60)},
                                       {4, QString::number(i % 60)},
                                       {5, "0"},
                                       {1, QString::number(t1[i])},
                                       {2, QString::number(t2[i])},
                                       {83, QString::number(probes)},
                                       {84, QString::number(part1.value(i))},
                                       {85, QString::number(part2.value(i))}}));
    }
    lines.append("0;0");
    lines.append("end");
    return lines;
}

} // namespace

TEST(CycleProbes, EachProbeMeasuredAgainstValuesWorkedOutHere) {
    // A reading a minute from minute 0, set point 180 (reached at 175 °C or more). The air leads,
    // the parts lag. Every temperature that cures sits on a schedule point, so each minute closed
    // by a reading adds 1/25 of the schedule at 160 °C, 1/15 at 180 °C and 1/10 at 200 °C or more;
    // below 160 nothing.
    const QVector<int> t1{20, 80, 140, 150, 180, 200, 200, 200, 200, 200, 200, 200};
    const QVector<int> t2{20, 70, 120, 150, 160, 180, 180, 180, 200, 200, 200, 150};
    const QVector<int> p1{20, 40, 70, 100, 130, 150, 160, 180, 200, 200, 200, 150};
    const QVector<int> p2{20, 30, 50, 70, 90, 110, 130, 150, 160, 160, 160, 150};
    struct Expected {
        int index;
        double maxTemperature;
        std::optional<qint64> secondsToSetPoint;
        double heatingRate;               // °C/min from the first reading to the set point, or the top
        QVector<qint64> secondsAtOrAbove; // 160, 180, 200 °C
        double cure;
    } expected[] = {
        // 180 at minute 4: (180 - 20) / 4 = 40 °C/min; minutes 4..11 at 160 and 180, 5..11 at 200
        // (the last reading closes a minute still hot); 1/15 + 7/10 = 23/30.
        {series::T1, 200, 240, 40, {480, 480, 420}, 100 * 23 / 30.0},
        // 180 at minute 5: 160 / 5 = 32; minutes 4..10, 5..10, 8..10; 1/25 + 3/15 + 3/10 = 0.54.
        {series::T2, 200, 300, 32, {420, 360, 180}, 54},
        // 180 at minute 7: 160 / 7; minutes 6..10, 7..10, 8..10; 6/150 + 10/150 + 45/150 = 61/150.
        {series::Part1, 200, 420, 160 / 7.0, {300, 240, 180}, 100 * 61 / 150.0},
        // Tops out at 160, first at minute 8: (160 - 20) / 8 = 17.5; minutes 8..10 at 160; 3/25.
        {series::Part2, 160, std::nullopt, 17.5, {180, 0, 0}, 12},
    };
    const CureSchedule schedule = polyester();
    ChartModel chart;
    const QVector<ProbeResult> probes = cycleProbes(probeLines(t1, t2, p1, p2), chart, 180, &schedule);
    ASSERT_EQ(probes.size(), 4);
    for (int k = 0; k < 4; ++k) {
        const ProbeResult& p = probes[k];
        const Expected& e = expected[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(p.index, e.index);
        EXPECT_EQ(p.maxTemperature, e.maxTemperature);
        EXPECT_EQ(p.secondsToSetPoint, e.secondsToSetPoint);
        ASSERT_TRUE(p.heatingRate);
        EXPECT_NEAR(*p.heatingRate, e.heatingRate, 1e-9);
        EXPECT_EQ(p.secondsAtOrAbove, e.secondsAtOrAbove);
        ASSERT_TRUE(p.curePercent);
        EXPECT_NEAR(*p.curePercent, e.cure, 1e-9);
        EXPECT_EQ(p.verdict, Verdict::Under);
    }
    EXPECT_EQ(probes[0].name, "T1");
    EXPECT_EQ(probes[2].name, "Part temperature 1");
    // The parts decide, and the colder one (12%) sets the cycle's cure.
    EXPECT_EQ(decidingProbes(probes), (QVector<int>{series::Part1, series::Part2}));
    EXPECT_NEAR(*cycleCurePercent(probes), 12, 1e-9);
    EXPECT_EQ(cycleVerdict(probes), Verdict::Under);
}

namespace {
// The recording writes "," decimals, as the archive of a PC so set does.
class RecordedCycle : public ::testing::Test {
protected:
    void SetUp() override { zunel::num::setDecimalSeparator(u','); }
    void TearDown() override { zunel::num::setDecimalSeparator(u'.'); }
};
} // namespace

// A recorded cycle: readings every 30 s from 6:00:00; the chart draws data rows 1 to 179 (the last
// two lines close the file), to 7:29:00. The figures below were worked out apart from the program,
// by a short Python script over the file: the first reading at 175 °C or more, the 30 s intervals
// closed by a reading at or above each schedule temperature, and each interval over the minutes
// the schedule asks at its closing reading, interpolated in log time between its points:
//   minutes(t) = exp(ln m_a + (t - t_a) / (t_b - t_a) * (ln m_b - ln m_a)).
TEST_F(RecordedCycle, ProbesAgainstFiguresWorkedOutFromItsRows) {
    const QStringList lines =
        zunel::cycle::readCycleBuffer(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/probes-cycle.csv"));
    struct Expected {
        int index;
        double maxTemperature;
        qint64 secondsToSetPoint;
        double heatingRate;
        QVector<qint64> secondsAtOrAbove; // 160, 180, 200 °C
        double cure;
    } expected[] = {
        // 20.0 at the start, 175.3 on the row of 6:28:30: 155.3 °C in 28.5 min.
        {series::T1, 184.2, 1710, 155.3 / 28.5, {3240, 1410, 0}, 342.4412683785},
        // 20.6 to 175.8 on the same row: 155.2 °C in 28.5 min.
        {series::T2, 184.4, 1710, 155.2 / 28.5, {3240, 1470, 0}, 344.2650300747},
        // 20.0 to 175.4 at 6:51:30: 155.4 °C in 51.5 min.
        {series::Part1, 179.5, 3090, 155.4 / 51.5, {2970, 0, 0}, 288.1361931207},
        // 20.1 to 175.1 at 7:03:00: 155 °C in 63 min.
        {series::Part2, 178.0, 3780, 155.0 / 63, {2670, 0, 0}, 242.9792845605},
    };
    EXPECT_EQ(cycleSamples(lines, series::T1).size(), 179);
    const CureSchedule schedule = polyester();
    ChartModel chart;
    const QVector<ProbeResult> probes = cycleProbes(lines, chart, 180, &schedule);
    const QVector<SeriesCure> cure = cycleCure(lines, chart, schedule);
    ASSERT_EQ(probes.size(), 4);
    ASSERT_EQ(cure.size(), 4);
    for (int k = 0; k < 4; ++k) {
        const ProbeResult& p = probes[k];
        const Expected& e = expected[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(p.index, e.index);
        EXPECT_NEAR(p.maxTemperature, e.maxTemperature, 1e-9);
        EXPECT_EQ(p.secondsToSetPoint, e.secondsToSetPoint);
        ASSERT_TRUE(p.heatingRate);
        EXPECT_NEAR(*p.heatingRate, e.heatingRate, 1e-9);
        EXPECT_EQ(p.secondsAtOrAbove, e.secondsAtOrAbove);
        ASSERT_TRUE(p.curePercent);
        EXPECT_NEAR(*p.curePercent, e.cure, 1e-6);
        // The report's schedule table states the same cure of the series.
        EXPECT_EQ(cure[k].index, e.index);
        EXPECT_NEAR(cure[k].percent, e.cure, 1e-6);
        // Every probe got more than twice the schedule: over-baked.
        EXPECT_EQ(p.verdict, Verdict::Over);
    }
    EXPECT_EQ(cycleVerdict(probes), Verdict::Over);
}

TEST(CycleProbes, TheVerdictAtItsEdges) {
    // At 200 °C the schedule asks 10 minutes: readings every 60 s for that long are exactly 100%.
    const CureSchedule schedule = polyester();
    struct Case {
        const char* what;
        int partSeconds, otherPartSeconds, airSeconds;
        bool withParts;
        std::optional<Verdict> verdict;
    } cases[] = {
        {"just met: exactly 100%", 600, 600, 0, true, Verdict::Ok},
        {"just missed: one part a minute short", 600, 540, 6000, true, Verdict::Under},
        {"over-bake limit reached, not passed", 1200, 600, 0, true, Verdict::Ok},
        {"over-baked: a minute past the limit", 1260, 600, 0, true, Verdict::Over},
        {"under-cured wins over over-baked", 1260, 540, 0, true, Verdict::Under},
        {"no part probe: the air decides", 0, 0, 600, false, Verdict::Ok},
        {"no part probe, air short", 0, 0, 540, false, Verdict::Under},
    };
    for (const Case& c : cases) {
        QVector<ProbeResult> probes{probeResult(series::T1, constant(200, c.airSeconds), 180, &schedule),
                                    probeResult(series::T2, constant(200, c.airSeconds), 180, &schedule)};
        if (c.withParts) {
            probes.append(probeResult(series::Part1, constant(200, c.partSeconds), 180, &schedule));
            probes.append(probeResult(series::Part2, constant(200, c.otherPartSeconds), 180, &schedule));
        }
        EXPECT_EQ(cycleVerdict(probes), c.verdict) << c.what;
    }
    // Without a schedule there is nothing to judge the probes by.
    EXPECT_EQ(cycleVerdict({probeResult(series::T1, constant(200, 600), 180, nullptr)}), std::nullopt);
}
