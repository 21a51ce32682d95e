// The rows' clock as every reader of a cycle's time sees it: the chart's time labels, the cure,
// the cursors, the overlay, the list's rating and the report, on one cycle whose clock is set back,
// runs past midnight, or passes midnight while the controller keeps the date.
#include "analysis/cureschedule.h"
#include "analysis/cursors.h"
#include "analysis/overlay.h"
#include "archive/curemeasures.h"
#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "cycle/loader.h"
#include "cycle/rowclock.h"
#include "report/cyclereport.h"
#include "shell/error.h"
#include "shell/language.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gen/cyclegen.h>
#include <gtest/gtest.h>
#include <optional>

using namespace zunel;
using namespace zunel::analysis;
namespace series = zunel::cycle::series;
namespace f = zunel::cycle::fields;

namespace {

// The gas oven's third cycle of the demo archive a new program folder starts with (a reading every
// 5 s, T1 up to about 205 °C), in archive form with "." decimals.
const QStringList& demoCycle() {
    static const QStringList lines = [] {
        QStringList out = gen::demoCycle(QDate(2020, 2, 2), 1, 1, 3);
        for (QString& line : out)
            line = line.toLower(); // as the chart's cycle buffer holds it
        return out;
    }();
    return lines;
}

QDateTime rowTime(const QStringList& fields) {
    return QDateTime(QDate(2000 + fields[f::Year].toInt(), fields[f::Month].toInt(), fields[f::Day].toInt()),
                     QTime(fields[f::Hour].toInt(), fields[f::Minute].toInt(), fields[f::Second].toInt()));
}

// Writes a date and time into a row as the controller does: no leading zeros, the year in the century.
void setRowTime(QStringList& fields, const QDateTime& t, const QDate& date) {
    fields[f::Hour] = QString::number(t.time().hour());
    fields[f::Minute] = QString::number(t.time().minute());
    fields[f::Second] = QString::number(t.time().second());
    fields[f::Year] = QString::number(date.year() - 2000);
    fields[f::Month] = QString::number(date.month());
    fields[f::Day] = QString::number(date.day());
}

// Every row moved to start at 23:30 on 1 February 2020; the date moves on at midnight, or, with
// keepDate, stays the first row's as a controller that never moves its date on would write it.
QStringList pastMidnight(QStringList lines, bool keepDate) {
    const qint64 shift =
        rowTime(cycle::splitFields(lines[1])).secsTo(QDateTime(QDate(2020, 2, 1), QTime(23, 30)));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList fields = cycle::splitFields(lines[i]);
        const QDateTime t = rowTime(fields).addSecs(shift);
        setRowTime(fields, t, keepDate ? QDate(2020, 2, 1) : t.date());
        lines[i] = fields.join(u';');
    }
    return lines;
}

// The hottest row (by T1) written 1 s before the row ahead of it.
QStringList clockBackAtHottest(QStringList lines, qsizetype* at) {
    qsizetype hottest = 1;
    for (qsizetype i = 1; i < lines.size() - 2; ++i)
        if (cycle::splitFields(lines[i])[f::T1].toDouble() >
            cycle::splitFields(lines[hottest])[f::T1].toDouble())
            hottest = i;
    QStringList fields = cycle::splitFields(lines[hottest]);
    const QDateTime before = rowTime(cycle::splitFields(lines[hottest - 1])).addSecs(-1);
    setRowTime(fields, before, before.date());
    lines[hottest] = fields.join(u';');
    *at = hottest;
    return lines;
}

struct Loaded {
    cycle::ChartModel chart;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
};

void load(const QStringList& lines, Loaded& out) {
    const LanguageTable language;
    cycle::CycleLoader loader(out.chart, out.panel, out.values, language, [](const QString&) {});
    ASSERT_TRUE(loader.load(lines, false));
}

} // namespace

TEST(RowClockCallers, AClockSetBackAddsNoTimeAndMidnightMovesTheDateOn) {
    const QStringList original = demoCycle();
    const int rows = static_cast<int>(original.size()) - 3; // every line the chart reads is a data row
    ASSERT_GT(rows, 900);
    const double span = (rows - 1) * 5.0; // seconds from the first row to the last
    const CureSchedule schedule = *readScheduleFile(ZUNEL_SOURCE_DIR "/dist/Schedules.dat")
                                       .find(QStringLiteral("Polyester (standard)"));
    QTemporaryDir dir;

    qsizetype hottest = 0;
    const QStringList back = clockBackAtHottest(original, &hottest);
    struct Case {
        const char* what;
        QStringList lines;
        double extra;                    // seconds the clock shows beyond the real span
        double cure, cureTolerance;      // T1 against the schedule, percent
        std::optional<qsizetype> stepAt; // the line the note names
        bool ratingAsRecorded;           // the hold time, on the rows' clock, is as recorded
    } cases[] = {
        {"as recorded", original, 0, 99.17, 0.005, std::nullopt, true},
        // The interval into the hottest row adds nothing; the next one counts from it (11 s).
        {"1 s back at the hottest row", back, 1, 99.17, 0.1, hottest, false},
        {"past midnight", pastMidnight(original, false), 0, 99.17, 0.005, std::nullopt, true},
        // Midnight with the date kept is a clock set back by a day less 5 s: those 5 s add nothing.
        {"past midnight, the date kept", pastMidnight(original, true), -5, 99.17, 1, 361, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double seconds = span + c.extra;
        Loaded loaded;
        load(c.lines, loaded);
        ASSERT_EQ(loaded.chart.pointCount(series::T1), rows);

        // The chart's time labels.
        EXPECT_EQ(loaded.chart.xLabel(series::T1, rows - 1), cycle::elapsedLabel(std::llround(seconds)));

        // The cure.
        const QVector<SeriesCure> cure = cycleCure(c.lines, loaded.chart, schedule);
        ASSERT_FALSE(cure.isEmpty());
        EXPECT_EQ(cure[0].index, series::T1);
        EXPECT_NEAR(cure[0].percent, c.cure, c.cureTolerance);
        EXPECT_EQ(cure[0].verdict, Verdict::Under);

        // The cursors, on the first and the last sample.
        const CursorSpan cursors =
            measureCursors(loaded.chart, {series::T1}, sampleClock(c.lines), 0.0, double(rows - 1));
        EXPECT_EQ(cursors.seconds, seconds);

        // The overlay: the cycle laid over the one as recorded lands its last reading where the
        // clocks part, extra seconds (at 5 s a sample) past the last.
        Loaded reference;
        load(original, reference);
        const QVector<OverlayCurve> overlay =
            overlayCurves(reference.chart, sampleClock(original), loadOverlayCycle(c.lines, LanguageTable()),
                          OverlayAlign::Start);
        ASSERT_FALSE(overlay.isEmpty());
        EXPECT_NEAR(overlay[0].xs.last(), rows - 1 + c.extra / 5, 1e-9);

        // The list's rating: from the first row at the set point to the last row, on the rows' clock.
        const QString file = dir.filePath(QStringLiteral("P0003.csv"));
        gen::writeCycleFile(file, c.lines);
        const int held = archive::secondsAtTemperature(file, static_cast<int>(loaded.values.setPoint));
        EXPECT_GT(held, 0);
        if (c.ratingAsRecorded) {
            gen::writeCycleFile(file, original);
            EXPECT_EQ(held, archive::secondsAtTemperature(file, static_cast<int>(loaded.values.setPoint)));
        }

        // Said once, where it went back; and the report counts as the chart does, and says it too.
        const QString note = cycle::rowClockNote(c.lines);
        EXPECT_EQ(note.isEmpty(), !c.stepAt) << note.toStdString();
        if (c.stepAt) {
            EXPECT_TRUE(note.startsWith(QStringLiteral("Line %1: ").arg(*c.stepAt + 1)))
                << note.toStdString();
        }
        EXPECT_FALSE(note.contains(QStringLiteral("times in this cycle"))) << note.toStdString();
        report::ReportInput input;
        input.chart = &loaded.chart;
        input.panel = &loaded.panel;
        input.values = &loaded.values;
        input.lines = c.lines;
        input.file = file;
        const report::CycleReport r = report::buildReport(input);
        EXPECT_EQ(r.rows.last().elapsed, std::llround(seconds));
        EXPECT_EQ(r.statistics.last().value == note, c.stepAt.has_value());
    }
}

TEST(RowClock, StepsBackAddNothingAndAreCountedInOneNote) {
    // Rows on 7 March 2016 at these clock times (day, h, m, s).
    struct Row {
        int day, hour, minute, second;
    };
    const auto fieldsOf = [](const Row& r) {
        QStringList f(89, QStringLiteral("0"));
        f[0] = "1";
        f[3] = QString::number(r.hour);
        f[4] = QString::number(r.minute);
        f[5] = QString::number(r.second);
        f[53] = "16";
        f[54] = "3";
        f[55] = QString::number(r.day);
        return f.join(u';');
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::vector<qint64> seconds;
        const char* note;
    } cases[] = {
        {"steady", {{7, 6, 0, 0}, {7, 6, 0, 5}, {7, 6, 1, 0}}, {0, 5, 60}, ""},
        {"midnight with the date moving on", {{7, 23, 59, 55}, {8, 0, 0, 5}}, {0, 10}, ""},
        {"summer time ends: an hour back, then on",
         {{7, 2, 59, 50}, {7, 2, 0, 0}, {7, 2, 0, 10}},
         {0, 0, 10},
         "Line 3: the rows' clock goes back by 3590 s (from 2016-03-07 02:59:50 to 2016-03-07 02:00:00); the "
         "step counts as no time."},
        {"the same second twice", {{7, 6, 0, 0}, {7, 6, 0, 0}, {7, 6, 0, 1}}, {0, 0, 1}, ""},
        {"two steps back, the first is told",
         {{7, 6, 0, 10}, {7, 6, 0, 9}, {7, 6, 0, 20}, {6, 6, 0, 20}},
         {0, 0, 11, 11},
         "Line 3: the rows' clock goes back by 1 s (from 2016-03-07 06:00:10 to 2016-03-07 06:00:09); the "
         "step "
         "counts as no time. The clock goes back 2 times in this cycle."},
        {"the clock set forward an hour", {{7, 6, 0, 0}, {7, 6, 0, 30}, {7, 7, 1, 0}, {7, 7, 1, 30}},
         {0, 30, 30, 60},
         "Line 4: the rows' clock jumps forward by 3630 s (from 2016-03-07 06:00:30 to 2016-03-07 07:01:00), more "
         "than a reading's interval can be; the jump counts as no time."},
        // One stray row a day behind: neither the step to it nor the way back counts a day.
        {"one row a day behind", {{7, 6, 0, 0}, {7, 6, 0, 30}, {6, 6, 1, 0}, {7, 6, 1, 30}, {7, 6, 2, 0}},
         {0, 30, 30, 30, 60},
         "Line 4: the rows' clock goes back by 86370 s (from 2016-03-07 06:00:30 to 2016-03-06 06:01:00); the "
         "step counts as no time. Line 5: the rows' clock jumps forward by 86430 s (from 2016-03-06 06:01:00 to "
         "2016-03-07 06:01:30), more than a reading's interval can be; the jump counts as no time."},
        // An outage of nine minutes in a cycle read every 5 s is time the oven spent.
        {"a recording's outage", {{7, 6, 0, 0}, {7, 6, 0, 5}, {7, 6, 9, 5}}, {0, 5, 545}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cycle::RowClock clock;
        QStringList lines{"m;1"};
        for (size_t i = 0; i < c.rows.size(); ++i) {
            lines.append(fieldsOf(c.rows[i]));
            EXPECT_EQ(clock.next(cycle::FieldView(lines.last()), static_cast<qsizetype>(i + 1)), c.seconds[i])
                << i;
        }
        EXPECT_EQ(clock.note(), QString::fromUtf8(c.note));
    }
    // A row with no date and time leaves the clock as it was.
    cycle::RowClock clock;
    clock.next(cycle::FieldView(fieldsOf({7, 6, 0, 0})), 1);
    EXPECT_THROW(clock.next(cycle::FieldView(fieldsOf({7, 24, 0, 0})), 2), Error);
    EXPECT_THROW(clock.next(cycle::FieldView(fieldsOf({32, 6, 0, 0})), 3), Error);
    EXPECT_EQ(clock.next(cycle::FieldView(fieldsOf({7, 6, 0, 30})), 4), 30);
    EXPECT_TRUE(clock.note().isEmpty());
}
