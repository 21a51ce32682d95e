// Every reader that says when a cycle reached its set point: the statistics page (the loader's
// caption), the list's rating measure and the overlay's alignment, over the same files.
#include "analysis/overlay.h"
#include "archive/archiverow.h"
#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "cycle/chartmodel.h"
#include "cycle/loader.h"
#include "cycle/loadfixture.h"
#include "shell/error.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace zunel;

namespace {

struct Reading {
    int seconds; // after 6:00:00
    const char* chamber;
};

// A cycle of the given set point with a row per reading; the two closing lines repeat the last
// reading's time, as a finished file ends.
QStringList cycleOf(const char* setPoint, const std::vector<Reading>& readings) {
    QStringList lines{"m;1;2;3"};
    const auto rowAt = [&](int seconds, const char* chamber) {
        return test::row({{3, QString::number(6 + seconds / 3600)},
                          {4, QString::number(seconds / 60 % 60)},
                          {5, QString::number(seconds % 60)},
                          {8, chamber},
                          {48, setPoint}});
    };
    for (const Reading& r : readings)
        lines.append(rowAt(r.seconds, r.chamber));
    lines.append(rowAt(readings.back().seconds, "20"));
    lines.append(rowAt(readings.back().seconds, "20"));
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

} // namespace

// Cycles on which the three readers answered differently before they shared one rule.
TEST_F(SetPointCallers, NameTheSameRow) {
    struct Case {
        const char* what;
        const char* setPoint;
        std::vector<Reading> readings;
        std::optional<int> reach; // the reading that reaches the set point
        const char* caption;      // what the statistics page says
    } cases[] = {
        {"a set point with a fraction: 175,2 is short of 180,5 less 5",
         "180,5",
         {{0, "20"}, {600, "175,2"}, {725, "175,5"}, {2400, "181"}},
         2,
         "L15 12:05 L19: 27:55"},
        {"a set point of 0 is no set point", "0", {{0, "20"}, {600, "100"}, {1200, "100"}}, std::nullopt, ""},
        {"nor is one below 0", "-10", {{0, "20"}, {600, "100"}}, std::nullopt, ""},
        {"a cycle hot from its first row that cools reached it at the start",
         "180",
         {{0, "190"}, {600, "100"}, {1200, "90"}},
         0,
         "L16 L19: 20:0"},
        {"an ordinary cycle",
         "180",
         {{0, "20"}, {600, "174,9"}, {725, "175"}, {2400, "181"}},
         2,
         "L15 12:05 L19: 27:55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = cycleOf(c.setPoint, c.readings);
        const QString path = write(lines);
        const int last = c.readings.back().seconds;
        const int held = c.reach ? last - c.readings[*c.reach].seconds : 0;

        cycle::ChartModel chart;
        cycle::StatisticsPanel panel;
        cycle::LoadedValues values;
        cycle::CycleLoader loader(chart, panel, values, language, [](const QString&) {});
        ASSERT_TRUE(loader.load(lines, false));
        EXPECT_EQ(panel.caption(cycle::Stat::SetPointReached), c.caption);

        const std::optional<double> anchor = analysis::anchorSample(chart, analysis::OverlayAlign::SetPoint);
        EXPECT_EQ(anchor, c.reach ? std::optional<double>(*c.reach) : std::nullopt);

        // The list's rating bar (60 programmed minutes) and the measure behind it.
        archive::CureMeasureCache cache;
        const archive::CycleSummary summary = archive::summariseCycle(path, QDate(2016, 3, 7), nullptr);
        EXPECT_EQ(archive::cycleRating(summary, dir.filePath("oven"), cache), held * 100 / 3600);
        EXPECT_EQ(cache.secondsAtTemperature(path, num::toDouble(QString::fromLatin1(c.setPoint))), held);
    }
}

// Measures kept from an older program under a set point that is none are never used again.
TEST_F(SetPointCallers, AStoredMeasureOfNoSetPointIsNotReused) {
    const QString path = write(cycleOf("0", {{0, "20"}, {600, "100"}, {1200, "100"}}));
    const QFileInfo info(path);
    archive::CureMeasureCache cache;
    ASSERT_TRUE(cache.take({path, info.size(), info.lastModified().toMSecsSinceEpoch(),
                            R"({"programmed":3600,"atTemperature":{"0":1200,"180.5":7}})"}));
    EXPECT_EQ(cache.secondsAtTemperature(path, 0), 0);
    EXPECT_EQ(cache.secondsAtTemperature(path, 180.5), 7); // a fractional set point is kept as written
    EXPECT_EQ(cache.fileReads(), 0);
}
