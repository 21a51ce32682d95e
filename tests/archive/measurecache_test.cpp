#include "archive/curemeasures.h"
#include "gen/cyclegen.h"
#include "shell/language.h"
#include "shell/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zunel;
using namespace zunel::archive;

namespace {

// Three generated cycles and the measures a cache without a file gives for them.
class MeasureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        num::setDecimalSeparator(u',');
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < 3; ++i) {
            gen::CyclePlan plan;
            plan.seed = static_cast<quint32>(i + 1);
            plan.curingMinutes = 30 + 5 * i;
            plan.decimalSeparator = u',';
            const QString path = dir.filePath(QStringLiteral("P%1.csv").arg(i));
            gen::writeCycleFile(path, gen::generateCycle(plan));
            paths << path;
        }
        CureMeasureCache fresh;
        for (const QString& path : paths)
            expected << measures(fresh, path);
        ASSERT_EQ(fresh.fileReads(), 6);
        ASSERT_GT(expected.front().first, 0);
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    static std::pair<int, int> measures(CureMeasureCache& cache, const QString& path) {
        return {cache.secondsAtTemperature(path, 180), cache.programmedSeconds(path)};
    }
    QVector<std::pair<int, int>> all(CureMeasureCache& cache) const {
        QVector<std::pair<int, int>> out;
        for (const QString& path : paths)
            out << measures(cache, path);
        return out;
    }
    // What a store keeps of a cache after it measured every cycle.
    QVector<CureMeasureCache::Kept> goodEntries() {
        CureMeasureCache cache;
        all(cache);
        return cache.takeChanged();
    }
    static void takeAll(CureMeasureCache& cache, const QVector<CureMeasureCache::Kept>& kept) {
        for (const CureMeasureCache::Kept& k : kept)
            EXPECT_TRUE(cache.take(k)) << k.facts.constData();
    }

    QTemporaryDir dir;
    QStringList paths;
    QVector<std::pair<int, int>> expected;
};

} // namespace

TEST_F(MeasureCacheTest, ANewStartTakesTheKeptMeasuresAndRereadsOnlyChangedFiles) {
    const QVector<CureMeasureCache::Kept> kept = goodEntries();
    ASSERT_EQ(kept.size(), 3);
    CureMeasureCache next;
    takeAll(next, kept);
    EXPECT_EQ(all(next), expected);
    EXPECT_EQ(next.fileReads(), 0);
    EXPECT_TRUE(next.takeChanged().isEmpty()) << "nothing new to keep";

    // A cycle written again under the same name is measured again; the others are not.
    gen::CyclePlan plan;
    plan.seed = 9;
    plan.curingMinutes = 90;
    plan.decimalSeparator = u',';
    gen::writeCycleFile(paths[1], gen::generateCycle(plan));
    CureMeasureCache third;
    takeAll(third, kept);
    EXPECT_EQ(measures(third, paths[1]).second, 90 * 60);
    EXPECT_EQ(measures(third, paths[0]), expected[0]);
    EXPECT_EQ(third.fileReads(), 2);

    // Only the new measures are handed to the store.
    const QVector<CureMeasureCache::Kept> changed = third.takeChanged();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].path, paths[1]);
    // None of a file gone since it was measured.
    CureMeasureCache fresh;
    all(fresh);
    QFile::remove(paths[2]);
    const QVector<CureMeasureCache::Kept> left = fresh.takeChanged();
    ASSERT_EQ(left.size(), 2);
    EXPECT_NE(left[0].path, paths[2]);
    EXPECT_NE(left[1].path, paths[2]);
    CureMeasureCache fourth;
    takeAll(fourth, changed);
    takeAll(fourth, kept);
    EXPECT_EQ(measures(fourth, paths[1]).second, 90 * 60);
    EXPECT_EQ(measures(fourth, paths[0]), expected[0]);
    EXPECT_EQ(fourth.fileReads(), 0);
}

// Choosing an oven after a restart reads no cycle whose file is the same as when it was
// summarised; a file written again is read again, and a file the summary flags (no data rows, no
// date: shown under today) is never kept, so its message comes every time.
TEST_F(MeasureCacheTest, ANewStartTakesTheKeptSummariesAndRereadsOnlyChangedFiles) {
    const QDate today(2024, 6, 1);
    const QString flaggedPath = dir.filePath(QStringLiteral("P9.csv"));
    {
        QFile f(flaggedPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("m;1;2\r\nno data rows\r\n");
    }
    auto summaries = [&](CureMeasureCache& cache, QStringList& messages) {
        QVector<CycleSummary> out;
        messages.clear();
        for (const QString& path : paths + QStringList{flaggedPath}) {
            QString message;
            out << cache.summary(path, today, &message);
            messages << message;
        }
        return out;
    };
    QVector<CycleSummary> expectedSummaries;
    QStringList expectedMessages;
    for (const QString& path : paths + QStringList{flaggedPath}) {
        QString message;
        expectedSummaries << summariseCycle(path, today, &message);
        expectedMessages << message;
    }
    ASSERT_TRUE(expectedSummaries[0].start && expectedSummaries[0].end && expectedSummaries[0].endTime);
    ASSERT_EQ(expectedMessages.last(), QStringLiteral("P9.csv"));

    CureMeasureCache first;
    QStringList messages;
    EXPECT_EQ(summaries(first, messages), expectedSummaries);
    EXPECT_EQ(messages, expectedMessages);
    EXPECT_EQ(first.summaryReads(), 4);
    const QVector<CureMeasureCache::Kept> kept = first.takeChanged();

    CureMeasureCache next;
    takeAll(next, kept);
    EXPECT_EQ(summaries(next, messages), expectedSummaries);
    EXPECT_EQ(messages, expectedMessages);
    EXPECT_EQ(next.summaryReads(), 1); // the flagged file only

    gen::CyclePlan plan;
    plan.seed = 9;
    plan.start = QDateTime(QDate(2023, 1, 2), QTime(5, 6));
    plan.decimalSeparator = u',';
    gen::writeCycleFile(paths[1], gen::generateCycle(plan));
    CureMeasureCache third;
    takeAll(third, kept);
    const QVector<CycleSummary> got = summaries(third, messages);
    EXPECT_EQ(got[1], summariseCycle(paths[1], today, nullptr));
    EXPECT_EQ(got[1].start->year, 2023);
    EXPECT_EQ(got[0], expectedSummaries[0]);
    EXPECT_EQ(third.summaryReads(), 2);

    // The oven's scan takes the same summaries with a cache as without one.
    const QString oven = dir.path();
    LanguageTable language;
    const OvenScan plain = scanOven(oven, today, language);
    CureMeasureCache fourth;
    takeAll(fourth, third.takeChanged());
    const OvenScan cached = scanOven(oven, today, language, {}, &fourth);
    EXPECT_EQ(cached.summaries, plain.summaries);
    EXPECT_EQ(cached.messages, plain.messages);
}

// Whatever a store hands back, ratings come out right: facts that are not exactly what this
// program writes are passed over and the cycle is measured again.
TEST_F(MeasureCacheTest, DamagedOrForeignEntriesAreIgnored) {
    const CureMeasureCache::Kept good = goodEntries().at(0);
    auto entry = [&](const QByteArray& facts) {
        CureMeasureCache::Kept k = good;
        k.facts = facts;
        return k;
    };
    const QByteArray cases[] = {
        "",
        "\x00\x01garbage",
        good.facts.left(good.facts.size() / 2),
        "[1,2,3]",
        R"({"programmed":"60","atTemperature":{}})",
        R"({"programmed":1.5,"atTemperature":{}})",
        R"({"programmed":1e300,"atTemperature":{}})",
        R"({"programmed":-7,"atTemperature":{}})",
        R"({"programmed":5,"atTemperature":{"18x":5}})",
        R"({"programmed":5,"atTemperature":{"180":"5"}})",
        R"({"programmed":5,"atTemperature":[]})",
        R"({"atTemperature":{}})",
        R"({"programmed":5,"atTemperature":{},"summary":[]})",
        R"({"programmed":5,"atTemperature":{},"summary":{"startTime":"6:0"}})",
        R"({"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-30","startTime":"6:0"}})",
        R"({"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":6}})",
        R"({"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":"6:0",)"
        R"("start":[2024,2,3,6]}})",
        R"({"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":"6:0",)"
        R"("end":[2024,13,3,6,0]}})",
        R"({"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":"6:0",)"
        R"("endTime":["1","2",3]}})",
        R"({"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":"6:0",)"
        R"("consumption":1}})",
    };
    for (const QByteArray& facts : cases) {
        CureMeasureCache cache;
        EXPECT_FALSE(cache.take(entry(facts))) << facts.constData();
        EXPECT_EQ(all(cache), expected) << facts.constData();
        EXPECT_EQ(cache.fileReads(), 6) << facts.constData();
    }

    // Well formed, for a file of another size: the entry does not fit the file and is not used.
    CureMeasureCache::Kept other = entry(R"({"programmed":5,"atTemperature":{"180":7}})");
    other.size = 1;
    CureMeasureCache cache;
    EXPECT_TRUE(cache.take(other));
    EXPECT_EQ(all(cache), expected);
}
