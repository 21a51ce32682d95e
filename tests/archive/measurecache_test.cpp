#include "archive/curemeasures.h"
#include "gen/cyclegen.h"
#include "shell/language.h"
#include "shell/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    QString cacheFile() const { return dir.filePath(QStringLiteral("CureMeasures.cache")); }
    void writeCache(const QByteArray& bytes) const {
        QFile f(cacheFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray goodCache() {
        CureMeasureCache cache;
        all(cache);
        EXPECT_TRUE(cache.writeTo(cacheFile()));
        QFile f(cacheFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
    QStringList paths;
    QVector<std::pair<int, int>> expected;
};

} // namespace

TEST_F(MeasureCacheTest, ANewStartTakesTheKeptMeasuresAndRereadsOnlyChangedFiles) {
    goodCache();
    CureMeasureCache next;
    ASSERT_TRUE(next.readFrom(cacheFile()));
    EXPECT_EQ(all(next), expected);
    EXPECT_EQ(next.fileReads(), 0);

    // A cycle written again under the same name is measured again; the others are not.
    gen::CyclePlan plan;
    plan.seed = 9;
    plan.curingMinutes = 90;
    plan.decimalSeparator = u',';
    gen::writeCycleFile(paths[1], gen::generateCycle(plan));
    CureMeasureCache third;
    ASSERT_TRUE(third.readFrom(cacheFile()));
    EXPECT_EQ(measures(third, paths[1]).second, 90 * 60);
    EXPECT_EQ(measures(third, paths[0]), expected[0]);
    EXPECT_EQ(third.fileReads(), 2);

    // Written again, the file keeps what is still true and drops the file that is gone.
    QFile::remove(paths[2]);
    ASSERT_TRUE(third.writeTo(cacheFile()));
    CureMeasureCache fourth;
    ASSERT_TRUE(fourth.readFrom(cacheFile()));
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
    ASSERT_TRUE(first.writeTo(cacheFile()));

    CureMeasureCache next;
    ASSERT_TRUE(next.readFrom(cacheFile()));
    EXPECT_EQ(summaries(next, messages), expectedSummaries);
    EXPECT_EQ(messages, expectedMessages);
    EXPECT_EQ(next.summaryReads(), 1); // the flagged file only

    gen::CyclePlan plan;
    plan.seed = 9;
    plan.start = QDateTime(QDate(2023, 1, 2), QTime(5, 6));
    plan.decimalSeparator = u',';
    gen::writeCycleFile(paths[1], gen::generateCycle(plan));
    CureMeasureCache third;
    ASSERT_TRUE(third.readFrom(cacheFile()));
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
    ASSERT_TRUE(fourth.readFrom(cacheFile()));
    const OvenScan cached = scanOven(oven, today, language, {}, &fourth);
    EXPECT_EQ(cached.summaries, plain.summaries);
    EXPECT_EQ(cached.messages, plain.messages);
}

// Whatever lies in the cache file, ratings come out right: a file that is not exactly what this
// program writes is ignored whole and the cycles are measured again.
TEST_F(MeasureCacheTest, DamagedOrForeignCacheFilesAreIgnored) {
    const QByteArray good = goodCache();
    const QByteArray path = QDir::toNativeSeparators(paths[0]).toUtf8().replace("\\", "\\\\");
    const QByteArray size = QByteArray::number(QFileInfo(paths[0]).size());
    const QByteArray modified = QByteArray::number(QFileInfo(paths[0]).lastModified().toMSecsSinceEpoch());
    auto entry = [&](const QByteArray& fields) {
        return R"({"format":"zunel cure measures","version":1,"entries":[{"path":")" + path + R"(",)" +
               fields + "}]}";
    };
    const QByteArray valid = R"("size":)" + size + R"(,"modified":)" + modified;
    const QByteArray cases[] = {
        "",
        "\x00\x01garbage",
        good.left(good.size() / 2),
        "[1,2,3]",
        R"({"format":"other","version":1,"entries":[]})",
        R"({"format":"zunel cure measures","version":2,"entries":[]})",
        R"({"format":"zunel cure measures","version":1,"entries":{}})",
        entry(valid + R"(,"programmed":"60","atTemperature":{}})"),
        entry(valid + R"(,"programmed":1.5,"atTemperature":{}})"),
        entry(valid + R"(,"programmed":1e300,"atTemperature":{}})"),
        entry(valid + R"(,"programmed":-7,"atTemperature":{}})"),
        entry(valid + R"(,"programmed":5,"atTemperature":{"18x":5}})"),
        entry(valid + R"(,"programmed":5,"atTemperature":{"180":"5"}})"),
        entry(valid + R"(,"programmed":5,"atTemperature":[]})"),
        entry(R"("size":-1,"modified":)" + modified + R"(,"programmed":5,"atTemperature":{}})"),
        entry(R"("modified":)" + modified + R"(,"programmed":5,"atTemperature":{}})"),
        entry(valid + R"(,"programmed":5,"atTemperature":{},"summary":[]})"),
        entry(valid + R"(,"programmed":5,"atTemperature":{},"summary":{"startTime":"6:0"}})"),
        entry(
            valid +
            R"(,"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-30","startTime":"6:0"}})"),
        entry(valid +
              R"(,"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":6}})"),
        entry(valid +
              R"(,"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":"6:0",)"
              R"("start":[2024,2,3,6]}})"),
        entry(valid +
              R"(,"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":"6:0",)"
              R"("end":[2024,13,3,6,0]}})"),
        entry(valid +
              R"(,"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":"6:0",)"
              R"("endTime":["1","2",3]}})"),
        entry(valid +
              R"(,"programmed":5,"atTemperature":{},"summary":{"startDate":"2024-02-03","startTime":"6:0",)"
              R"("consumption":1}})"),
    };
    for (const QByteArray& bytes : cases) {
        writeCache(bytes);
        CureMeasureCache cache;
        EXPECT_FALSE(cache.readFrom(cacheFile())) << bytes.constData();
        EXPECT_EQ(all(cache), expected) << bytes.constData();
        EXPECT_EQ(cache.fileReads(), 6) << bytes.constData();
    }

    // Well formed, for a file of another size: the entry does not fit the file and is not used.
    writeCache(R"({"format":"zunel cure measures","version":1,"entries":[{"path":")" + path +
               R"(","size":1,"modified":)" + modified + R"(,"programmed":5,"atTemperature":{"180":7}}]})");
    CureMeasureCache cache;
    EXPECT_TRUE(cache.readFrom(cacheFile()));
    EXPECT_EQ(all(cache), expected);
}

// A cache file that is no regular file is refused at once with the reason, never read: a FIFO
// would hold the window at its first listing, a link to a device would read without end. The
// measures are then read from the cycles, and the next write puts a proper file in its place.
TEST_F(MeasureCacheTest, AFifoADeviceOrAGiantInPlaceOfTheCacheIsRefusedAtOnce) {
    const QString file = cacheFile();
    struct Case {
        const char* what;
        std::function<void()> make;
        QString refusal;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); },
         QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(file)},
        {"link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", file)); },
         QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(file)},
        {"a file of 65 MB",
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(qint64(65) << 20)); // sparse: costs no disk
         },
         QStringLiteral("Cannot read file \"%1\". It is larger than 64 MB, more than such a file ever holds.")
             .arg(file)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        c.make();
        CureMeasureCache cache;
        QString refusal;
        EXPECT_FALSE(cache.readFrom(file, &refusal));
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(all(cache), expected);
        EXPECT_TRUE(cache.writeTo(file));
        EXPECT_TRUE(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink());
        EXPECT_TRUE(QFileInfo::exists("/dev/zero"));
    }
    // A file that is simply not there is no refusal.
    QFile::remove(file);
    CureMeasureCache cache;
    QString refusal;
    EXPECT_FALSE(cache.readFrom(file, &refusal));
    EXPECT_TRUE(refusal.isEmpty());
}

TEST_F(MeasureCacheTest, AFolderThatCannotBeWrittenCostsOnlyTime) {
    CureMeasureCache cache;
    all(cache);
    EXPECT_FALSE(cache.writeTo(dir.filePath(QStringLiteral("no/such/folder/CureMeasures.cache"))));
    EXPECT_FALSE(cache.readFrom(dir.filePath(QStringLiteral("no/such/folder/CureMeasures.cache"))));
    EXPECT_EQ(all(cache), expected);
}
