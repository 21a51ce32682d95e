#include "analysis/cursors.h"
#include "archive/archiverow.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zunel::analysis;
using zunel::cycle::ChartModel;
namespace series = zunel::cycle::series;

namespace {

// Lines of a cycle whose rows carry the given clock times and days of March 2016; the last two
// lines close the file.
QStringList clockLines(std::initializer_list<std::array<const char*, 4>> times) {
    QStringList lines{"m;1;2;3"};
    for (const auto& t : times)
        lines.append(zunel::test::row({{3, t[0]}, {4, t[1]}, {5, t[2]}, {55, t[3]}}));
    lines.append("0;0");
    lines.append("end");
    return lines;
}

} // namespace

TEST(SampleClock, FollowsTheRowsClockPastMidnight) {
    QStringList lines = clockLines(
        {{"23", "59", "50", "7"}, {"23", "59", "55", "7"}, {"0", "0", "5", "8"}, {"0", "1", "0", "8"}});
    lines.insert(2, "x;not a row"); // a line that is no data row holds no time
    const QVector<double> clock = sampleClock(lines);
    ASSERT_EQ(clock.size(), 5);
    EXPECT_EQ(clock[0], 0);
    EXPECT_TRUE(std::isnan(clock[1]));
    EXPECT_EQ(clock[2], 5);
    EXPECT_EQ(clock[3], 15);
    EXPECT_EQ(clock[4], 70);
}

TEST(Cursors, ReadValuesAndTheSpanBetweenThem) {
    ChartModel chart;
    chart.setTitle(series::T1, "T1");
    chart.setTitle(series::T2, "T2");
    // T1 rises 2 °C a sample; T2 falls and stops after sample 3; the samples are 10 s apart but
    // the clock passes midnight between samples 2 and 3.
    const double t1[] = {100, 102, 104, 106, 108, 110};
    const double t2[] = {50, 40, 60, 30};
    const char* labels[] = {"23:59:40", "23:59:50", "0:0:0", "0:0:10", "0:0:20", "0:0:30"};
    for (int i = 0; i < 6; ++i)
        chart.addXY(series::T1, i, t1[i], labels[i]);
    for (int i = 0; i < 4; ++i)
        chart.addXY(series::T2, i, t2[i], labels[i]);
    chart.addXY(series::Power, 0, 7, labels[0]); // not shown: not read
    const QVector<double> clock = sampleClock(clockLines({{"23", "59", "40", "7"},
                                                          {"23", "59", "50", "7"},
                                                          {"0", "0", "0", "8"},
                                                          {"0", "0", "10", "8"},
                                                          {"0", "0", "20", "8"},
                                                          {"0", "0", "30", "8"}}));
    const QVector<int> shown{series::T1, series::T2};

    struct Case {
        std::optional<double> a, b;
        std::optional<double> seconds;
        const char *timeA, *timeB;
        std::optional<double> t1Delta, t2Delta;
        double t1Mean, t1Min, t1Max;
        int t2Count;
        double t2Mean, t2Min, t2Max;
    } cases[] = {
        // On samples 1 and 4: 30 s by the clock across midnight.
        {1, 4, 30, "23:59:50", "0:0:20", 6, -10, 105, 102, 108, 3, 130 / 3.0, 30, 60},
        // Between samples: each cursor reads the nearest point (1.4 -> 1, 3.6 -> 4; T2 ends at 3),
        // and the span runs between the points read.
        {1.4, 3.6, 30, "23:59:50", "0:0:20", 6, -10, 105, 102, 108, 3, 130 / 3.0, 30, 60},
        // B before A: the time and the changes are negative, the span the same.
        {4, 1, -30, "0:0:20", "23:59:50", -6, 10, 105, 102, 108, 3, 130 / 3.0, 30, 60},
        // Past the end of the data: the last point.
        {0, 99, 50, "23:59:40", "0:0:30", 10, -20, 105, 100, 110, 4, 45, 30, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.a);
        const CursorSpan span = measureCursors(chart, shown, clock, c.a, c.b);
        EXPECT_EQ(span.seconds, c.seconds);
        EXPECT_EQ(span.timeA, c.timeA);
        EXPECT_EQ(span.timeB, c.timeB);
        ASSERT_EQ(span.series.size(), 2);
        const CursorSeries& s1 = span.series[0];
        EXPECT_EQ(s1.delta(), c.t1Delta);
        EXPECT_DOUBLE_EQ(s1.mean, c.t1Mean);
        EXPECT_EQ(s1.min, c.t1Min);
        EXPECT_EQ(s1.max, c.t1Max);
        const CursorSeries& s2 = span.series[1];
        EXPECT_EQ(s2.delta(), c.t2Delta);
        EXPECT_EQ(s2.count, c.t2Count);
        EXPECT_DOUBLE_EQ(s2.mean, c.t2Mean);
        EXPECT_EQ(s2.min, c.t2Min);
        EXPECT_EQ(s2.max, c.t2Max);
    }

    // One cursor: its values, no span.
    const CursorSpan one = measureCursors(chart, shown, clock, 2, std::nullopt);
    EXPECT_FALSE(one.seconds);
    EXPECT_EQ(one.series[0].atA, 104);
    EXPECT_FALSE(one.series[0].delta());
    EXPECT_EQ(one.series[0].count, 0);
    // Only the shown series are read; the time is the sample's even with T1 hidden.
    const CursorSpan t2only = measureCursors(chart, {series::T2}, clock, 1, 2);
    EXPECT_EQ(t2only.series.size(), 1);
    EXPECT_EQ(t2only.timeA, "23:59:50");
    EXPECT_EQ(measureCursors(chart, {}, clock, 1, 2).timeB, "0:0:0");
}

TEST(Cursors, TheMeanOfReadingsAtTheEndsOfTheNumberRangeIsTheirs) {
    ChartModel chart;
    const double huge[] = {1.7e308, 1.7e308, -1e308, 1.7e308};
    for (int i = 0; i < 4; ++i)
        chart.addXY(series::T1, i, huge[i], QString());
    const CursorSpan span = measureCursors(chart, {series::T1}, {}, 0, 3);
    ASSERT_EQ(span.series.size(), 1);
    EXPECT_DOUBLE_EQ(span.series[0].mean, (1.7e308 / 4) * 3 - 1e308 / 4);
    EXPECT_EQ(span.series[0].max, 1.7e308);
}
