// Every reader that says when a cycle reached its set point and how long it held it: the
// statistics page (the loader's caption), the overlay's alignment, the list's rating measure, the
// probe table, the cycle index's facts and the cycle report, over the same files, each against the
// row and the seconds worked out by hand.
#include "analysis/overlay.h"
#include "analysis/probes.h"
#include "archive/archiverow.h"
#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "cycle/chartmodel.h"
#include "cycle/loader.h"
#include "cycle/loadfixture.h"
#include "plantindex/facts.h"
#include "report/cyclereport.h"
#include "shell/error.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace zunel;

namespace {

struct Reading {
    int seconds;         // after 6:00:00
    const char* chamber; // the working chamber (field 8), which the set point is held by
    const char* t1;      // the chamber air, which the probe table measures
};

// A cycle of the given set point with a row per reading; the two closing lines repeat the last
// reading's time, as a finished file ends.
QStringList cycleOf(const char* setPoint, const std::vector<Reading>& readings) {
    QStringList lines{"m;1;2;3"};
    const auto rowAt = [&](int seconds, const char* chamber, const char* t1) {
        return test::row({{1, t1},
                          {3, QString::number(6 + seconds / 3600)},
                          {4, QString::number(seconds / 60 % 60)},
                          {5, QString::number(seconds % 60)},
                          {8, chamber},
                          {48, setPoint}});
    };
    for (const Reading& r : readings)
        lines.append(rowAt(r.seconds, r.chamber, r.t1));
    lines.append(rowAt(readings.back().seconds, "20", "20"));
    lines.append(rowAt(readings.back().seconds, "20", "20"));
    return lines;
}

class SetPointCallers : public test::LoadFixture {
protected:
    QString write(const QStringList& lines) {
        const QString path = dir.filePath("oven/P0001.csv");
        QDir().mkpath(dir.filePath("oven"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lines.join("\r\n") + "\r\n").toUtf8());
        return path;
    }
};

std::optional<qint64> t1ToSetPoint(const QVector<analysis::ProbeResult>& probes) {
    for (const analysis::ProbeResult& p : probes)
        if (p.index == cycle::series::T1) return p.secondsToSetPoint;
    ADD_FAILURE() << "no T1 probe";
    return std::nullopt;
}

} // namespace

// Cycles on which the readers answered differently before they shared one rule. The set point
// counts as reached at 5 °C below it or hotter; 60 programmed minutes rate the hold time.
TEST_F(SetPointCallers, NameTheSameRowAndTheSameSeconds) {
    struct Figures {
        std::optional<int> reachRow;       // the reading whose chamber reaches the set point
        qint64 held = 0;                   // from there to the last row drawn
        qint64 inBand = 0;                 // intervals closed by a chamber reading at the set point
        int rating = 0;                    // held * 100 / 3600, rounded down
        std::optional<qint64> t1ReachedAt; // seconds from the first row to T1 at the set point
    };
    struct Case {
        const char* what;
        const char* setPoint;
        std::vector<Reading> readings;
        Figures figures;          // {} when the set point is never reached
        const char* caption;      // what the statistics page says
        const char* reportFigure; // what the report states of it, as hh:mm:ss
    } cases[] = {
        // The chamber: 175,2 is short of 180,5 - 5, 175,5 at 12:05 is not. Held 2400 - 725 = 1675 s
        // = 27:55; in the band 725 - 600 = 125 s and 1675 s: 1800 s; 167500 / 3600 = 46.5. T1 leads
        // it: 176 at 600 s.
        {"a set point with a fraction: 175,2 is short of 180,5 less 5",
         "180,5",
         {{0, "20", "20"}, {600, "175,2", "176"}, {725, "175,5", "176"}, {2400, "181", "181"}},
         {2, 1675, 1800, 46, 600},
         "L15 12:05 L19: 27:55",
         "00:27:55"},
        {"a set point of 0 is no set point",
         "0",
         {{0, "20", "20"}, {600, "100", "100"}, {1200, "100", "100"}},
         {},
         "",
         ""},
        {"nor is one below 0", "-10", {{0, "20", "20"}, {600, "100", "100"}}, {}, "", ""},
        // The chamber is there on the first row and holds it to the last: 1200 s = 20:00; no
        // interval closes at the set point; 120000 / 3600 = 33.3. T1 only at 600 s.
        {"a cycle hot from its first row that cools reached it at the start",
         "180",
         {{0, "190", "170"}, {600, "100", "180"}, {1200, "90", "90"}},
         {0, 1200, 0, 33, 600},
         "L16 L19: 20:0",
         "00:20:00"},
        // Held 1205 s = 20 min 5 s; 120500 / 3600 = 33.5.
        {"a hold whose seconds are a single digit",
         "180",
         {{0, "190", "190"}, {1205, "100", "100"}},
         {0, 1205, 0, 33, 0},
         "L16 L19: 20:5",
         "00:20:05"},
        // 174,9 is short of 175, 175 is not: the chamber's figures of the first case; T1 at 175 on
        // the row of 600 s.
        {"an ordinary cycle",
         "180",
         {{0, "20", "20"}, {600, "174,9", "175"}, {725, "175", "175"}, {2400, "181", "181"}},
         {2, 1675, 1800, 46, 600},
         "L15 12:05 L19: 27:55",
         "00:27:55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Figures& e = c.figures;
        const QStringList lines = cycleOf(c.setPoint, c.readings);
        const QString path = write(lines);

        // The statistics page.
        cycle::ChartModel chart;
        cycle::StatisticsPanel panel;
        cycle::LoadedValues values;
        cycle::CycleLoader loader(chart, panel, values, language, [](const QString&) {});
        ASSERT_TRUE(loader.load(lines, false));
        EXPECT_EQ(panel.caption(cycle::Stat::SetPointReached), c.caption);

        // The overlay's alignment.
        EXPECT_EQ(analysis::anchorSample(chart, analysis::OverlayAlign::SetPoint),
                  e.reachRow ? std::optional<double>(*e.reachRow) : std::nullopt);

        // The list's rating bar and the measure behind it.
        archive::CureMeasureCache cache;
        const archive::CycleSummary summary = archive::summariseCycle(path, QDate(2016, 3, 7), nullptr);
        EXPECT_EQ(archive::cycleRating(summary, dir.filePath("oven"), cache), e.rating);
        EXPECT_EQ(cache.secondsAtTemperature(path, num::toDouble(QString::fromLatin1(c.setPoint))), e.held);

        // The probe table.
        EXPECT_EQ(t1ToSetPoint(analysis::cycleProbes(lines, chart, values.setPoint, nullptr)), e.t1ReachedAt);

        // The cycle index.
        const plantindex::CycleFacts facts =
            plantindex::readCycleFacts(dir.filePath("oven"), QStringLiteral("P0001.csv"), {}, {});
        EXPECT_EQ(facts.heldSeconds, e.held);
        EXPECT_EQ(facts.inBandSeconds, e.inBand);
        EXPECT_EQ(facts.rating, e.rating);
        ASSERT_FALSE(facts.probes.isEmpty());
        EXPECT_EQ(facts.probes.first().probe, cycle::series::T1);
        EXPECT_EQ(facts.probes.first().secondsToSetPoint, e.t1ReachedAt);

        // The cycle report: its statistics, the hold time beside its Cure Index, its probe table.
        report::ReportInput in;
        in.chart = &chart;
        in.panel = &panel;
        in.values = &values;
        in.lines = lines;
        in.file = path;
        in.cureWindow = analysis::CureWindow{};
        const report::CycleReport r = report::buildReport(in);
        const auto stated =
            std::find_if(r.statistics.begin(), r.statistics.end(), [](const report::StatisticsEntry& entry) {
                return entry.label == "Set point reached";
            });
        ASSERT_NE(stated, r.statistics.end());
        EXPECT_EQ(stated->value, c.reportFigure);
        ASSERT_TRUE(r.cure);
        EXPECT_EQ(r.cure->heldSeconds, e.held);
        EXPECT_EQ(r.cure->rating, e.rating);
        EXPECT_EQ(t1ToSetPoint(r.probes), e.t1ReachedAt);
    }
}

// Measures kept from an older program under a set point that is none are never used again.
TEST_F(SetPointCallers, AStoredMeasureOfNoSetPointIsNotReused) {
    const QString path = write(cycleOf("0", {{0, "20", "20"}, {600, "100", "100"}, {1200, "100", "100"}}));
    const QFileInfo info(path);
    archive::CureMeasureCache cache;
    ASSERT_TRUE(cache.take({path, info.size(), info.lastModified().toMSecsSinceEpoch(),
                            R"({"programmed":3600,"atTemperature":{"0":1200,"180.5":7}})"}));
    EXPECT_EQ(cache.secondsAtTemperature(path, 0), 0);
    EXPECT_EQ(cache.secondsAtTemperature(path, 180.5), 7); // a fractional set point is kept as written
    EXPECT_EQ(cache.fileReads(), 0);
}
