#include "analysis/overlay.h"
#include "archive/archiverow.h"
#include "shell/error.h"
#include "shell/language.h"

#include <QTime>
#include <gtest/gtest.h>
#include <vector>

using namespace zunel::analysis;
using zunel::Error;
using zunel::LanguageTable;
namespace series = zunel::cycle::series;

namespace {

struct Row {
    QTime clock;
    double chamber;
    double setPoint = 180;
    int day = 7; // of March 2016
};

// A gas-oven cycle with a row per reading: T1 one degree above the working chamber, T2 one below,
// part probe 1 (when asked for) at half of it. The last two lines close the file.
QStringList cycleLines(const std::vector<Row>& rows, bool probe) {
    QStringList lines{"m;1;2;3"};
    for (const Row& r : rows) {
        const auto n = [](double v) { return QString::number(v); };
        std::map<int, QString> f{{1, n(r.chamber + 1)},    {2, n(r.chamber - 1)},    {3, n(r.clock.hour())},
                                 {4, n(r.clock.minute())}, {5, n(r.clock.second())}, {6, "1.5"},
                                 {8, n(r.chamber)},        {48, n(r.setPoint)},      {55, n(r.day)}};
        if (probe) f.insert({{83, "1"}, {84, n(r.chamber / 2)}});
        lines.append(zunel::test::row(f));
    }
    lines.append("0;0");
    lines.append("end");
    return lines;
}

// Rows `interval` seconds apart from `start`, with these working-chamber temperatures.
std::vector<Row> evenRows(QTime start, int interval, const std::vector<double>& chamber) {
    std::vector<Row> rows;
    for (size_t i = 0; i < chamber.size(); ++i)
        rows.push_back({start.addSecs(static_cast<int>(i) * interval), chamber[i]});
    return rows;
}

OverlayCycle load(const QStringList& lines) {
    return loadOverlayCycle(lines, LanguageTable());
}

// The cycle on the chart: a reading every 10 s from 6:00:00; 170 °C is short of the set point
// (180 less 5), 176 °C at sample 4 reaches it.
const std::vector<double> kLoadedChamber{20, 80, 140, 170, 176, 181, 180, 180};
// The reference: a reading every 5 s from 7:30:00, twice as long in samples; 174.9 °C at sample 4
// is short of the set point, exactly 175 at sample 5 reaches it.
std::vector<double> referenceChamber() {
    std::vector<double> c{20, 60, 100, 140, 174.9, 175};
    c.resize(20, 180);
    return c;
}

} // namespace

TEST(Overlay, AnchorIsTheStartOrTheFirstRowWithinFiveDegreesOfTheFirstSetPoint) {
    const QTime six(6, 0);
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::optional<double> reach;
    } cases[] = {
        {"174.9 is short, 175 reaches", evenRows(six, 10, {20, 174.9, 175, 180}), 2},
        {"a cycle that starts hot reaches it on its first row", evenRows(six, 10, {190, 100, 190}), 0},
        {"never reached", evenRows(six, 10, {20, 100, 174}), std::nullopt},
        {"0 °C is no reading, even under a set point of 3",
         {{six, 0, 3}, {six.addSecs(10), -1, 3}, {six.addSecs(20), 0, 3}},
         std::nullopt},
        {"the first row's set point counts, not a later one",
         {{six, 20, 180}, {six.addSecs(10), 120, 100}, {six.addSecs(20), 176, 100}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OverlayCycle cycle = load(cycleLines(c.rows, false));
        EXPECT_EQ(anchorSample(cycle.chart, OverlayAlign::SetPoint), c.reach);
        EXPECT_EQ(anchorSample(cycle.chart, OverlayAlign::Start), 0.0);
    }
}

TEST(Overlay, LaysTheReferenceOnTheLoadedTimeAxisByElapsedTime) {
    const OverlayCycle loaded = load(cycleLines(evenRows(QTime(6, 0), 10, kLoadedChamber), false));
    const OverlayCycle reference = load(cycleLines(evenRows(QTime(7, 30), 5, referenceChamber()), true));

    struct Case {
        OverlayAlign align;
        double firstX; // where reference sample 0 lands; each later sample lands 0.5 further
    } cases[] = {
        // Both starts at x 0; a reference sample is 5 s, half a loaded sample.
        {OverlayAlign::Start, 0},
        // Reference sample 5 (25 s) on loaded sample 4 (40 s): sample 0 lands 15 s after the
        // loaded start. The reference outlasts the loaded cycle, and goes on at 10 s a sample.
        {OverlayAlign::SetPoint, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const QVector<OverlayCurve> curves = overlayCurves(loaded.chart, loaded.clock, reference, c.align);
        // The air and the probe the reference has readings of, with the reference's values.
        ASSERT_EQ(curves.size(), 3);
        EXPECT_EQ(curves[0].index, series::T1);
        EXPECT_EQ(curves[1].index, series::T2);
        EXPECT_EQ(curves[2].index, series::Part1);
        const std::vector<double> chamber = referenceChamber();
        for (const OverlayCurve& curve : curves) {
            ASSERT_EQ(curve.xs.size(), 20);
            for (int k = 0; k < 20; ++k) {
                EXPECT_DOUBLE_EQ(curve.xs[k], c.firstX + k * 0.5) << k;
                EXPECT_EQ(curve.ys[k], reference.chart.yValue(curve.index, k));
            }
        }
        EXPECT_EQ(curves[0].ys[5], 176);
        EXPECT_EQ(curves[2].ys[5], 87.5);
    }
}

TEST(Overlay, FollowsTheLoadedClockAcrossAGapAndMidnight) {
    // The loaded cycle misses 50 s of rows and passes midnight; the reference reads every 10 s.
    const std::vector<Row> rows{{QTime(23, 59, 40), 100},
                                {QTime(23, 59, 50), 100},
                                {QTime(0, 0, 0), 100, 180, 8},
                                {QTime(0, 1, 0), 100, 180, 8},
                                {QTime(0, 1, 10), 100, 180, 8}};
    const OverlayCycle loaded = load(cycleLines(rows, false));
    const OverlayCycle reference =
        load(cycleLines(evenRows(QTime(8, 0), 10, std::vector<double>(11, 100)), false));
    const QVector<OverlayCurve> curves =
        overlayCurves(loaded.chart, loaded.clock, reference, OverlayAlign::Start);
    ASSERT_FALSE(curves.isEmpty());
    // 30 s falls 10 s into the 60 s gap; 100 s is 10 s past the end, where the samples go on at
    // the loaded cycle's mean of 22.5 s.
    std::vector<double> expected{0, 1, 2};
    for (int s = 10; s <= 50; s += 10)
        expected.push_back(2 + s / 60.0);
    expected.insert(expected.end(), {3, 4, 4 + 10 / 22.5});
    ASSERT_EQ(curves[0].xs.size(), 11);
    for (int k = 0; k < 11; ++k)
        EXPECT_NEAR(curves[0].xs[k], expected[k], 1e-9) << k;
}

TEST(Overlay, SaysWhichCycleCannotBeAligned) {
    const OverlayCycle loaded = load(cycleLines(evenRows(QTime(6, 0), 10, kLoadedChamber), false));
    const OverlayCycle cold = load(cycleLines(evenRows(QTime(9, 0), 10, {20, 60, 100}), false));
    try {
        overlayCurves(loaded.chart, loaded.clock, cold, OverlayAlign::SetPoint);
        ADD_FAILURE() << "aligned at a set point never reached";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "The cycle to compare with never reaches its set point");
    }
    try {
        overlayCurves(cold.chart, cold.clock, loaded, OverlayAlign::SetPoint);
        ADD_FAILURE() << "aligned at a set point never reached";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "The cycle on the chart never reaches its set point");
    }
    // Both still line up at their starts.
    EXPECT_EQ(overlayCurves(loaded.chart, loaded.clock, cold, OverlayAlign::Start).size(), 2);

    // Lines that hold no cycle give no reference.
    EXPECT_THROW(load({"m;1;2", "hello", "0;0", "end"}), Error);
    EXPECT_THROW(load({"m;1;2"}), Error);
}
