#include "analysis/cureschedule.h"
#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "gen/cyclegen.h"
#include "cycle/cyclefile.h"
#include "cycle/rowclock.h"
#include "plantindex/facts.h"
#include "plantindex/indexfixture.h"
#include "plantindex/plantindex.h"
#include "plantindex/postgresserver.h"
#include "plantindex/settings.h"
#include "plantindex/trend.h"
#include "report/fieldstore.h"
#include "report/period.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cctype>
#include <memory>
#include <sys/stat.h>
#include <utime.h>

using namespace zunel;
using namespace zunel::plantindex;
using namespace zunel::testindex;

namespace {

// The index states of every cycle what the list, its rating and the period report state.
TEST_P(IndexTest, HoldsTheFactsTheListAndTheReportsState) {
    write(QStringLiteral("pieca01x"), 1, 3);
    write(QStringLiteral("pieca01x"), 2, 4, 200, 5, 2);
    write(QStringLiteral("pieca02x"), 3, 5, 160, 40, 0);
    auto index = open();
    const UpdateResult r = index->update({schedule()}, kToday);
    EXPECT_EQ(r.added, 3);
    EXPECT_TRUE(r.incomplete.isEmpty()) << r.incomplete.join(u',').toStdString();
    const QVector<IndexedCycle> cycles = all(*index);
    ASSERT_EQ(cycles.size(), 3);
    for (const IndexedCycle& c : cycles) {
        SCOPED_TRACE(c.file.toStdString());
        const QString oven = folder + QStringLiteral("Data/") + c.oven;
        const QString path = oven + u'/' + c.file;
        archive::CureMeasureCache cache;
        const archive::CycleSummary s = archive::summariseCycle(path, kToday, nullptr);
        EXPECT_EQ(c.day, s.startDate);
        EXPECT_EQ(c.rating, archive::cycleRating(s, oven, cache));
        EXPECT_EQ(c.consumption, num::toDouble(*s.consumption));
        report::PeriodInput in;
        in.ovenFolder = oven;
        in.schedule = schedule();
        const report::CycleReport rep = report::periodCycleReport(in, path);
        const report::PeriodCycle summary = report::periodSummary(rep);
        EXPECT_EQ(c.start, rep.start);
        EXPECT_EQ(c.seconds, summary.seconds);
        EXPECT_EQ(c.maxT1, summary.maxT1);
        ASSERT_TRUE(c.cure && summary.cure);
        EXPECT_NEAR(*c.cure, *summary.cure, 1e-9);
        ASSERT_TRUE(summary.verdict);
        EXPECT_EQ(c.verdict == QLatin1String("ok"), summary.verdict->passed);
    }
    // The short hot cycle is over-baked or under-cured, the others are not all alike.
    EXPECT_NE(cycles.at(0).verdict, cycles.at(1).verdict);
}

// New, changed and removed files are followed by size and time; the rest are not read again.
TEST_P(IndexTest, FollowsNewChangedAndRemovedFiles) {
    const QString a = write(QStringLiteral("pieca01x"), 1, 3);
    const QString b = write(QStringLiteral("pieca01x"), 2, 4);
    auto index = open();
    ASSERT_EQ(index->update({schedule()}, kToday).added, 2);
    const UpdateResult same = index->update({schedule()}, kToday);
    EXPECT_EQ(same.unchanged, 2);
    EXPECT_EQ(same.added + same.changed + same.removed, 0);

    // Same name, new content (and a new time, as a copy over it gives).
    const double before = *all(*index).at(0).maxT1;
    write(QStringLiteral("pieca01x"), 1, 3, 220);
    const QDateTime later = QFileInfo(a).lastModified().addSecs(5);
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(later, QFileDevice::FileModificationTime));
    f.close();
    QFile::remove(b);
    write(QStringLiteral("pieca02x"), 5, 6);
    const UpdateResult next = index->update({schedule()}, kToday);
    EXPECT_EQ(next.changed, 1);
    EXPECT_EQ(next.removed, 1);
    EXPECT_EQ(next.added, 1);
    const QVector<IndexedCycle> cycles = all(*index);
    ASSERT_EQ(cycles.size(), 2);
    EXPECT_EQ(cycles.at(0).file, QStringLiteral("P0001.csv"));
    EXPECT_GT(*cycles.at(0).maxT1, before + 20);
    EXPECT_EQ(cycles.at(1).oven, QStringLiteral("pieca02x"));

    // Another schedule changes every cycle's cure: all are read again.
    analysis::CureSchedule other = schedule();
    other.name = QStringLiteral("other");
    EXPECT_EQ(index->update({schedule(), other}, kToday).changed, 2);
    EXPECT_EQ(index->update({schedule(), other}, kToday, true).changed, 2);

    // Written again with its size kept and its old modification time set back: read again all the same.
    {
        QFile g(a);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        QByteArray bytes = g.readAll();
        g.close();
        qsizetype at = bytes.size() / 2;
        while (!std::isdigit(static_cast<unsigned char>(bytes[at])))
            ++at;
        bytes[at] = bytes[at] == '1' ? '2' : '1';
        const QDateTime kept = QFileInfo(a).lastModified();
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(bytes);
        g.flush();
        ASSERT_TRUE(g.setFileTime(kept, QFileDevice::FileModificationTime));
        g.close();
        ASSERT_EQ(QFileInfo(a).lastModified(), kept);
    }
    EXPECT_EQ(index->update({schedule(), other}, kToday).changed, 1);

    // A file that cannot be read whole (cut in its last row) is named at every update until mended.
    {
        QFile g(a);
        ASSERT_TRUE(g.open(QIODevice::ReadWrite));
        ASSERT_TRUE(g.resize(g.size() - 40));
    }
    const UpdateResult cut = index->update({schedule(), other}, kToday);
    EXPECT_EQ(cut.incomplete, QStringList{QStringLiteral("P0001.csv")});
    const UpdateResult again = index->update({schedule(), other}, kToday);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(again.incomplete, QStringList{QStringLiteral("P0001.csv")});
    write(QStringLiteral("pieca01x"), 1, 3);
    EXPECT_TRUE(index->update({schedule(), other}, kToday).incomplete.isEmpty());

    // A file far larger than any cycle (sparse: it takes no disk) is named and passed over
    // without being read into memory.
    {
        QFile huge(QFileInfo(a).dir().filePath(QStringLiteral("P0099.csv")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(600LL * 1024 * 1024));
    }
    const UpdateResult large = index->update({schedule(), other}, kToday);
    EXPECT_EQ(large.incomplete, QStringList{QStringLiteral("P0099.csv")});
    const QString why =
        readCycleFacts(QFileInfo(a).path(), QStringLiteral("P0099.csv"), {schedule()}, kToday).error;
    EXPECT_TRUE(why.contains(QStringLiteral("600 MB"))) << why.toStdString();
}

// Two workstations on one index whose schedule files give the name "powder" to different
// schedules: each reads the archive once for its own schedule, then neither reads it again, and
// each trends its own cure.
TEST_P(IndexTest, WorkstationsWithOtherSchedulesKeepTheirOwnResults) {
    write(QStringLiteral("pieca01x"), 1, 1);
    write(QStringLiteral("pieca01x"), 2, 2);
    const analysis::CureSchedule other =
        analysis::parsePoints(QStringLiteral("powder"), QStringLiteral("200:20,180:30,160:50"));
    auto index = open();
    EXPECT_EQ(index->update({schedule()}, kToday).added, 2);
    EXPECT_EQ(index->update({other}, kToday).changed, 2) << "read once for the other schedule";
    for (const auto& set : {QVector<analysis::CureSchedule>{schedule()}, QVector<analysis::CureSchedule>{other}}) {
        const UpdateResult again = index->update(set, kToday);
        EXPECT_EQ(again.unchanged, 2);
        EXPECT_EQ(again.changed, 0);
    }
    const auto cures = [&](const analysis::CureSchedule& s) {
        QVector<double> out;
        for (const TrendPoint& p :
             index->trendPoints({}, QDate(2024, 6, 1), QDate(2024, 6, 30), Measure::Cure, scheduleKey(s)))
            out.append(p.value);
        return out;
    };
    const QVector<double> mine = cures(schedule()), theirs = cures(other);
    ASSERT_EQ(mine.size(), 2);
    ASSERT_EQ(theirs.size(), 2);
    // The other schedule asks twice the minutes at each temperature: half the cure.
    EXPECT_NEAR(theirs.at(0), mine.at(0) / 2, 1e-6);
}

// An import that files the same cycle twice, from two workstations, leaves one entry.
TEST_P(IndexTest, TwoImportsOfOneFileGiveOneEntry) {
    write(QStringLiteral("pieca01x"), 1, 3);
    const QString oven = folder + QStringLiteral("Data/pieca01x");
    auto first = open();
    auto second = open();
    first->updateFiles(oven, {QStringLiteral("P0001.csv")}, {schedule()}, kToday);
    second->updateFiles(oven, {QStringLiteral("P0001.csv")}, {schedule()}, kToday);
    EXPECT_EQ(first->cycleCount(), 1);
    second->update({schedule()}, kToday);
    EXPECT_EQ(second->cycleCount(), 1);
}

TEST_P(IndexTest, SearchesByOvenVerdictFieldsAndText) {
    write(QStringLiteral("pieca01x"), 1, 3);
    write(QStringLiteral("pieca01x"), 2, 10, 200, 5);
    write(QStringLiteral("pieca02x"), 3, 20);
    auto index = open();
    index->update({schedule()}, kToday);
    const auto identity = [&](const QString& oven, const QString& file) {
        return cycle::cycleIdentity(cycle::readCycleBuffer(folder + QStringLiteral("Data/") + oven + u'/' + file));
    };
    index->setFields(QStringLiteral("pieca01x"), identity(QStringLiteral("pieca01x"), QStringLiteral("P0002.csv")),
                     QStringLiteral("P0002.csv"),
                     {QStringLiteral("Frame"), QStringLiteral("L1"), QStringLiteral("4711"),
                      QStringLiteral("Żaneta Ślęzak"), QStringLiteral("re-run 50% load")});
    index->setFields(QStringLiteral("pieca02x"), identity(QStringLiteral("pieca02x"), QStringLiteral("P0003.csv")),
                     QStringLiteral("P0003.csv"),
                     {QStringLiteral("Obudowa ŁÓDŹ-5"), QStringLiteral("L2"), QStringLiteral("4712"), {}, {}});
    auto files = [&](SearchQuery q) {
        if (!q.from.isValid()) q.from = QDate(2024, 6, 1);
        if (!q.to.isValid()) q.to = QDate(2024, 6, 30);
        q.schedule = scheduleKey(schedule());
        QStringList out;
        for (const IndexedCycle& c : index->find(q))
            out.append(c.file);
        return out.join(u',');
    };
    const QString verdictOfTwo = all(*index).at(1).verdict;
    auto with = [](auto set) {
        SearchQuery q;
        set(q);
        return q;
    };
    const struct {
        SearchQuery query;
        QString expected;
    } cases[] = {
        {SearchQuery{}, QStringLiteral("P0001.csv,P0002.csv,P0003.csv")},
        {with([](SearchQuery& q) { q.from = QDate(2024, 6, 4), q.to = QDate(2024, 6, 10); }),
         QStringLiteral("P0002.csv")},
        {with([](SearchQuery& q) { q.ovens = {QStringLiteral("pieca02x")}; }), QStringLiteral("P0003.csv")},
        {with([](SearchQuery& q) { q.batch = QStringLiteral("4711"); }), QStringLiteral("P0002.csv")},
        {with([](SearchQuery& q) { q.product = QStringLiteral("Obudowa ŁÓDŹ-5"); }), QStringLiteral("P0003.csv")},
        // Letters beyond ASCII fold in either engine, both ways.
        {with([](SearchQuery& q) { q.text = QStringLiteral("żaneta"); }), QStringLiteral("P0002.csv")},
        {with([](SearchQuery& q) { q.text = QStringLiteral("ŚLĘZAK"); }), QStringLiteral("P0002.csv")},
        {with([](SearchQuery& q) { q.text = QStringLiteral("łódź"); }), QStringLiteral("P0003.csv")},
        {with([](SearchQuery& q) { q.text = QStringLiteral("ŁÓDŹ"); }), QStringLiteral("P0003.csv")},
        {with([](SearchQuery& q) { q.text = QStringLiteral("RE-RUN"); }), QStringLiteral("P0002.csv")},
        // A wildcard typed is a character searched for.
        {with([](SearchQuery& q) { q.text = QStringLiteral("50%"); }), QStringLiteral("P0002.csv")},
        {with([](SearchQuery& q) { q.text = QStringLiteral("_"); }), QString()},
        {with([](SearchQuery& q) { q.text = QStringLiteral("'; DROP TABLE zunel_cycles; --"); }), QString()},
        {with([&](SearchQuery& q) { q.verdict = verdictOfTwo; }), QStringLiteral("P0002.csv")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files(c.query), c.expected) << c.query.text.toStdString() << c.query.batch.toStdString();
    EXPECT_EQ(index->cycleCount(), 3);
    // The report fields outlive a rebuild.
    index->update({schedule()}, kToday, true);
    EXPECT_EQ(files(with([](SearchQuery& q) { q.batch = QStringLiteral("4711"); })),
              QStringLiteral("P0002.csv"));
    // A new cycle that takes the file's name is another cycle: the batch stays with the old one.
    QFile::remove(folder + QStringLiteral("Data/pieca01x/P0002.csv"));
    write(QStringLiteral("pieca01x"), 2, 12);
    index->update({schedule()}, kToday);
    EXPECT_EQ(files(with([](SearchQuery& q) { q.batch = QStringLiteral("4711"); })), QString());
    EXPECT_EQ(files(SearchQuery{}), QStringLiteral("P0001.csv,P0002.csv,P0003.csv"));
}

// A drifting oven: the limits come from the baseline days, the hot cycles after them are flagged.
TEST_P(IndexTest, TrendsAMeasureAgainstTheBaselinesLimits) {
    const double setPoints[] = {180, 182, 178, 181, 179, 180, 200, 180};
    for (int i = 0; i < 8; ++i)
        write(QStringLiteral("pieca01x"), i + 1, i + 1, setPoints[i]);
    write(QStringLiteral("pieca02x"), 20, 2, 240);
    auto index = open();
    index->update({schedule()}, kToday);
    const QVector<TrendPoint> points = index->trendPoints({QStringLiteral("pieca01x")}, QDate(2024, 6, 1),
                                                          QDate(2024, 6, 30), Measure::MaxT1, {});
    ASSERT_EQ(points.size(), 8);
    const Trend t = makeTrend(Measure::MaxT1, points, QDate(2024, 6, 1), QDate(2024, 6, 6), Tolerance{});
    ASSERT_TRUE(t.limits);
    // An individuals chart: the centre is the baseline's mean, sigma its mean moving range / 1.128.
    double sum = 0, ranges = 0;
    for (int i = 0; i < 6; ++i) {
        sum += points.at(i).value;
        if (i > 0) ranges += std::abs(points.at(i).value - points.at(i - 1).value);
    }
    const double mean = sum / 6, sigma = ranges / 5 / 1.128;
    EXPECT_NEAR(t.limits->centre, mean, 1e-9);
    EXPECT_NEAR(t.limits->upper, mean + 3 * sigma, 1e-9);
    EXPECT_FALSE(t.cpk) << "the chamber air has no tolerance";

    // The limits of an earlier, stable period over days outside it: the same limits, the hot
    // cycle of the 7th flagged among the two charted.
    TrendQuery q;
    q.ovens = {QStringLiteral("pieca01x")};
    q.from = QDate(2024, 6, 7);
    q.to = QDate(2024, 6, 8);
    q.measure = Measure::MaxT1;
    q.baselineFrom = QDate(2024, 6, 1);
    q.baselineTo = QDate(2024, 6, 6);
    const Trend later = runTrend(*index, q);
    ASSERT_EQ(later.points.size(), 2);
    ASSERT_TRUE(later.limits);
    EXPECT_EQ(later.limits->count, 6);
    EXPECT_NEAR(later.limits->upper, mean + 3 * sigma, 1e-9);
    EXPECT_EQ(later.flagged, QVector<int>{0});
    // A baseline whose first day is after its last is an error, not a trend without limits.
    std::swap(q.baselineFrom, q.baselineTo);
    EXPECT_THROW(runTrend(*index, q), Error);
    EXPECT_EQ(t.flagged, QVector<int>{6});
    EXPECT_EQ(index->trendPoints({}, QDate(2024, 6, 1), QDate(2024, 6, 30), Measure::MaxT1, {}).size(), 9);
    EXPECT_EQ(
        index->trendPoints({}, QDate(2024, 6, 1), QDate(2024, 6, 30), Measure::Cure, scheduleKey(schedule()))
            .size(),
        9);
    EXPECT_TRUE(index
                    ->trendPoints({}, QDate(2024, 6, 1), QDate(2024, 6, 30), Measure::Cure,
                                  QStringLiteral("none such"))
                    .isEmpty());
}

// Two workstations indexing the same archive at once into one database: every file once.
TEST_P(IndexTest, TwoProcessesIndexingAtOnceGiveEveryFileOnce) {
    QStringList files;
    for (int i = 1; i <= 40; ++i)
        files.append(
            QFileInfo(write(i % 2 ? QStringLiteral("pieca01x") : QStringLiteral("pieca02x"), i, i % 28 + 1))
                .fileName());
    writeSettingsFile();
    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->start(QStringLiteral(ZUNEL_CLI), {QStringLiteral("index"), folder});
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    auto index = open();
    QStringList indexed;
    for (const IndexedCycle& c : all(*index))
        indexed.append(c.file);
    indexed.sort();
    files.sort();
    EXPECT_EQ(indexed, files);
    EXPECT_EQ(index->cycleCount(), 40);
}

// The companion's trend and search answer from the index of the program folder it is given.
TEST_P(IndexTest, TheCompanionTrendsAndFinds) {
    const double setPoints[] = {180, 182, 178, 181, 179, 180, 200, 180};
    for (int i = 0; i < 8; ++i)
        write(QStringLiteral("pieca01x"), i + 1, i + 1, setPoints[i]);
    write(QStringLiteral("pieca02x"), 20, 2);
    // A live recording in the recordings' folder: no oven, so no point of "every oven".
    write(QStringLiteral("Temp"), 3, 4);
    {
        QFile f(folder + analysis::scheduleFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("powder = 200:10, 180:15, 160:25\n");
    }
    writeSettingsFile();
    const QJsonObject t =
        cli({QStringLiteral("trend"), QStringLiteral("pieca01x"), QStringLiteral("2024-06-01"),
             QStringLiteral("2024-06-30"), QStringLiteral("--measure"), QStringLiteral("maxT1"),
             QStringLiteral("--baseline"), QStringLiteral("2024-06-01:2024-06-06")});
    auto index = open();
    const Trend expected = makeTrend(Measure::MaxT1,
                                     index->trendPoints({QStringLiteral("pieca01x")}, QDate(2024, 6, 1),
                                                        QDate(2024, 6, 30), Measure::MaxT1, {}),
                                     QDate(2024, 6, 1), QDate(2024, 6, 6), Tolerance{});
    ASSERT_TRUE(expected.limits);
    EXPECT_EQ(t.value(QStringLiteral("points")).toArray().size(), 8);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("centre")).toDouble(), expected.limits->centre);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("limits")).toObject().value(QStringLiteral("upper")).toDouble(),
                     expected.limits->upper);
    EXPECT_TRUE(t.value(QStringLiteral("cpk")).isNull()) << "no Cpk for the chamber air";
    const QJsonArray flagged = t.value(QStringLiteral("flagged")).toArray();
    ASSERT_EQ(flagged.size(), 1);
    EXPECT_EQ(flagged.at(0).toObject().value(QStringLiteral("file")).toString(), QStringLiteral("P0007.csv"));

    const QJsonObject all =
        cli({QStringLiteral("trend"), QStringLiteral("--all"), QStringLiteral("2024-06-01"),
             QStringLiteral("2024-06-30"), QStringLiteral("--measure"), QStringLiteral("cure")});
    EXPECT_EQ(all.value(QStringLiteral("points")).toArray().size(), 9);
    EXPECT_EQ(all.value(QStringLiteral("schedule")).toString(), QStringLiteral("powder"));

    const QJsonObject found =
        cli({QStringLiteral("find"), QStringLiteral("2024-06-02"), QStringLiteral("2024-06-03"),
             QStringLiteral("--oven"), QStringLiteral("pieca01x")});
    const QJsonArray cycles = found.value(QStringLiteral("cycles")).toArray();
    ASSERT_EQ(cycles.size(), 2);
    // The live recording is no cycle of an oven: the index holds none of the month.
    const QJsonObject month = cli({QStringLiteral("find"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")});
    for (const QJsonValue c : month.value(QStringLiteral("cycles")).toArray())
        EXPECT_NE(c.toObject().value(QStringLiteral("oven")).toString(), QStringLiteral("Temp"));
    EXPECT_EQ(month.value(QStringLiteral("cycles")).toArray().size(), 9);
    EXPECT_EQ(cycles.at(0).toObject().value(QStringLiteral("file")).toString(), QStringLiteral("P0002.csv"));
    EXPECT_FALSE(cycles.at(0).toObject().value(QStringLiteral("verdict")).isNull());
}

// What the archive list measured of an oven's files lives in the index: a new start takes it and
// reads no file that stayed the same, and the next update reads the files the index holds only the
// list's facts of.
TEST_P(IndexTest, KeepsTheListsFactsForTheNextStart) {
    const QString a = write(QStringLiteral("pieca01x"), 1, 3);
    write(QStringLiteral("pieca01x"), 2, 4, 200, 5);
    const QString oven = folder + QStringLiteral("Data/pieca01x/");
    const LanguageTable language;
    auto listed = [&](archive::CureMeasureCache& cache) {
        const archive::OvenScan scan = archive::scanOven(oven, kToday, language, {}, &cache);
        QVector<int> ratings;
        for (const archive::CycleSummary& s : scan.summaries)
            ratings << archive::cycleRating(s, oven, cache);
        return std::pair{scan.summaries, ratings};
    };
    archive::CureMeasureCache first;
    const auto expected = listed(first);
    ASSERT_GT(expected.second.at(0), 0);
    open()->keepListFacts(first.takeChanged());

    auto index = open();
    archive::CureMeasureCache next;
    index->loadListFacts(oven, next);
    EXPECT_EQ(listed(next), expected);
    EXPECT_EQ(next.summaryReads() + next.fileReads(), 0);
    // A folder outside the archive the index covers takes nothing.
    archive::CureMeasureCache elsewhere;
    index->loadListFacts(dir.path() + QStringLiteral("/pieca01x/"), elsewhere);
    EXPECT_FALSE(elsewhere.kept(oven + QStringLiteral("P0001.csv")));

    // Files the index knows only from the list are new to it; once read, the list takes the
    // facts the update made.
    EXPECT_EQ(index->update({schedule()}, kToday).added, 2);
    EXPECT_EQ(index->update({schedule()}, kToday).unchanged, 2);
    archive::CureMeasureCache third;
    index->loadListFacts(oven, third);
    EXPECT_EQ(listed(third), expected);
    EXPECT_EQ(third.summaryReads() + third.fileReads(), 0);

    // A file written again: the list reads it alone, and the next update reads it whole.
    write(QStringLiteral("pieca01x"), 1, 3, 220);
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(a).lastModified().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    archive::CureMeasureCache fourth;
    index->loadListFacts(oven, fourth);
    listed(fourth);
    EXPECT_EQ(fourth.summaryReads(), 1);
    index->keepListFacts(fourth.takeChanged());
    const UpdateResult r = index->update({schedule()}, kToday);
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.unchanged, 1);
    EXPECT_GT(*all(*index).at(0).maxT1, 210);
}

// The companion's --out writes the trend it prints, as CSV and as a workbook, read back as a
// spreadsheet program reads them: the figures first, then a row per cycle marking the one beyond.
TEST_P(IndexTest, TheCompanionWritesTheTrendItPrintsAsCsvAndWorkbook) {
    const double setPoints[] = {180, 182, 178, 181, 179, 180, 200, 180};
    for (int i = 0; i < 8; ++i)
        write(QStringLiteral("pieca01x"), i + 1, i + 1, setPoints[i]);
    {
        QFile f(folder + analysis::scheduleFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("powder = 200:10, 180:15, 160:25\n");
    }
    writeSettingsFile();
    const QStringList trend{QStringLiteral("trend"),      QStringLiteral("pieca01x"),
                            QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"),
                            QStringLiteral("--measure"),  QStringLiteral("maxT1"),
                            QStringLiteral("--baseline"), QStringLiteral("2024-06-01:2024-06-06")};
    const QString csv = dir.filePath(QStringLiteral("out/trend.csv")),
                  xlsx = dir.filePath(QStringLiteral("out/trend.xlsx"));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    const QJsonObject printed = cli(trend + QStringList{QStringLiteral("--out"), csv});
    EXPECT_EQ(printed.value(QStringLiteral("written")).toArray().at(0).toString(), csv);
    cli(trend + QStringList{QStringLiteral("--out"), xlsx});
    // Neither a PDF nor anything but a trend's two types.
    {
        QProcess p;
        p.start(QStringLiteral(ZUNEL_CLI),
                QStringList{QStringLiteral("--program-folder"), folder} + trend +
                    QStringList{QStringLiteral("--out"), dir.filePath(QStringLiteral("out/t.pdf"))});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_NE(p.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out/t.pdf"))));
    }

    QProcess read;
    read.start(QStringLiteral(ZUNEL_PYTHON), {QStringLiteral(ZUNEL_READ_TREND), csv, xlsx});
    ASSERT_TRUE(read.waitForFinished(60000));
    ASSERT_EQ(read.exitCode(), 0) << read.readAllStandardError().toStdString();
    const QJsonObject back = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
    const QJsonObject limits = printed.value(QStringLiteral("limits")).toObject();
    const QJsonArray points = printed.value(QStringLiteral("points")).toArray();
    ASSERT_EQ(points.size(), 8);
    for (const char* format : {"csv", "xlsx"}) {
        SCOPED_TRACE(format);
        const QJsonArray rows = back.value(QLatin1String(format)).toArray();
        const auto number = [&](int row) {
            const QJsonValue v = rows.at(row).toArray().at(1);
            return v.isDouble() ? v.toDouble() : v.toString().toDouble();
        };
        // The head: measure, schedule, range, baseline, its cycles, centre, sigma, limits, Cpk,
        // cycles, those beyond, those in a run, Ppk.
        ASSERT_GE(rows.size(), 18 + 8);
        EXPECT_TRUE(rows.at(0).toArray().at(1).toString().contains(QStringLiteral("T1")));
        EXPECT_EQ(rows.at(1).toArray().at(1).toString(), QStringLiteral("powder"));
        EXPECT_TRUE(
            rows.at(4).toArray().at(1).toVariant().toString().startsWith(QStringLiteral("2024-06-01")) ||
            rows.at(4).toArray().at(1).isDouble());
        EXPECT_EQ(number(6), limits.value(QStringLiteral("baselineCycles")).toInt());
        EXPECT_NEAR(number(7), printed.value(QStringLiteral("centre")).toDouble(), 1e-9);
        EXPECT_NEAR(number(8), limits.value(QStringLiteral("sigma")).toDouble(), 1e-9);
        EXPECT_NEAR(number(9), limits.value(QStringLiteral("lower")).toDouble(), 1e-9);
        EXPECT_NEAR(number(10), limits.value(QStringLiteral("upper")).toDouble(), 1e-9);
        EXPECT_NEAR(number(11), printed.value(QStringLiteral("cpk")).toDouble(), 1e-9);
        EXPECT_EQ(number(12), 8);
        EXPECT_EQ(number(13), 1);
        EXPECT_EQ(number(14), printed.value(QStringLiteral("runs")).toArray().size());
        EXPECT_NEAR(number(15), printed.value(QStringLiteral("ppk")).toDouble(), 1e-9);
        // Then an empty line, the columns' header and a row per point, as printed.
        const QJsonArray header = rows.at(17).toArray();
        ASSERT_EQ(header.size(), 5);
        const QString beyondWord = rows.at(18 + 6).toArray().at(4).toString();
        for (int i = 0; i < 8; ++i) {
            const QJsonArray row = rows.at(18 + i).toArray();
            const QJsonObject p = points.at(i).toObject();
            EXPECT_EQ(row.at(0).toString(), QStringLiteral("pieca01x"));
            EXPECT_EQ(row.at(1).toString(), p.value(QStringLiteral("file")).toString());
            const double value =
                row.at(3).isDouble() ? row.at(3).toDouble() : row.at(3).toString().toDouble();
            EXPECT_NEAR(value, p.value(QStringLiteral("value")).toDouble(), 1e-9);
            EXPECT_EQ(row.at(4).toString() == beyondWord, p.value(QStringLiteral("flagged")).toBool()) << i;
        }
        EXPECT_EQ(rows.at(18 + 6).toArray().at(1).toString(), QStringLiteral("P0007.csv"));
    }
}

// The period report draws the oven's trend from the index and names the cycle that drifted;
// without an index it says why, and the report is written all the same.
TEST_P(IndexTest, ThePeriodReportHasTheTrendAndNamesTheDriftingCycle) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
    // Twenty steady cycles at 180 °C, and one at 240 °C.
    for (int i = 1; i <= 21; ++i)
        write(QStringLiteral("pieca01x"), i, i, i == 17 ? 240 : 180 + (i % 3));
    {
        QFile f(folder + analysis::scheduleFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("powder = 200:10, 180:15, 160:25\n");
    }
    const auto report = [&](const QString& name) {
        const QString out = dir.filePath(name);
        // The trend's cure is under the report's own schedule, as its summary and cycle pages are.
        cli({QStringLiteral("report"), folder + QStringLiteral("Data/pieca01x"), QStringLiteral("2024-06-01"),
             QStringLiteral("2024-06-30"), QStringLiteral("--out"), out, QStringLiteral("--schedule"),
             QStringLiteral("powder")});
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), out + QStringLiteral(".pdf"), QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    writeSettingsFile();
    if (GetParam() == Engine::Sqlite) {
        // No index made yet: the report says so rather than make one.
        const QString text = report(QStringLiteral("none"));
        EXPECT_TRUE(text.contains(QStringLiteral("has not been made yet")) ||
                    text.contains(QStringLiteral("nie został jeszcze utworzony")))
            << text.toStdString();
        EXPECT_FALSE(QFile::exists(folder + sqliteFileName()));
    }
    cli({QStringLiteral("index"), folder});
    const QString text = report(QStringLiteral("period"));
    const QStringList pages = text.split(u'\f');
    QString trendPage;
    for (const QString& page : pages)
        if (page.contains(QStringLiteral("Trend of the period:")) ||
            page.contains(QStringLiteral("Trend okresu:")))
            trendPage += page;
    ASSERT_FALSE(trendPage.isEmpty()) << text.toStdString();
    // One schedule, named on every page.
    for (const QString& page : pages)
        if (!page.trimmed().isEmpty()) {
            EXPECT_TRUE(page.contains(QStringLiteral("powder"))) << page.toStdString();
        }
    // Both trends, each with its figures, and the hot cycle among those beyond the limits.
    EXPECT_EQ(trendPage.count(QStringLiteral("Cpk")), 2) << trendPage.toStdString();
    const qsizetype beyond = trendPage.indexOf(QRegularExpression(
        QStringLiteral("(Cycles beyond the control limits|Cykle poza granicami kontrolnymi)")));
    ASSERT_GE(beyond, 0) << trendPage.toStdString();
    EXPECT_TRUE(trendPage.mid(beyond).contains(QStringLiteral("0017")));
    EXPECT_FALSE(trendPage.mid(beyond).contains(QStringLiteral("0016")));

    // A server that cannot be reached: the line says why, and every cycle still has its page.
    QFile ini(folder + settingsFileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("engine=postgresql\nhost=127.0.0.1\nport=1\ndatabase=zunel\nuser=zunel\n");
    ini.close();
    const QString unreachable = report(QStringLiteral("unreachable"));
    EXPECT_TRUE(unreachable.contains(QStringLiteral("cannot be reached")) ||
                unreachable.contains(QStringLiteral("jest nieosiągalny")))
        << unreachable.toStdString();
    const auto cyclePages = [](const QString& pdf) {
        const QStringList all = pdf.split(u'\f');
        return std::count_if(all.begin(), all.end(), [](const QString& page) {
            return page.contains(QStringLiteral("Cycle report")) ||
                   page.contains(QStringLiteral("Raport cyklu"));
        });
    };
    EXPECT_GE(cyclePages(text), 21);
    EXPECT_EQ(cyclePages(unreachable), cyclePages(text));
}

INSTANTIATE_TEST_SUITE_P(Engines, IndexTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(ControlLimits, AnIndividualsChartTakesItsSpreadFromTheMovingRange) {
    // 10, 13, 11, 14: moving ranges 3, 2, 3, mean 8/3; sigma = (8/3) / 1.128 = 2.364066...;
    // mean 12; limits 12 ± 7.092199 = 4.907801 and 19.092199. Overall: squares 4+1+1+4 = 10,
    // 10/3 -> 1.825742.
    const std::optional<ControlLimits> l = controlLimits({10, 13, 11, 14});
    ASSERT_TRUE(l);
    EXPECT_DOUBLE_EQ(l->centre, 12);
    EXPECT_NEAR(l->movingRange, 2.666667, 1e-6);
    EXPECT_NEAR(l->sigma, 2.364066, 1e-6);
    EXPECT_NEAR(l->lower, 4.907801, 1e-6);
    EXPECT_NEAR(l->upper, 19.092199, 1e-6);
    EXPECT_NEAR(l->overallSigma, 1.825742, 1e-6);
    QVector<TrendPoint> points;
    for (double v : {4.95, 4.9, 19.05, 19.1, 12.0})
        points.append({{}, {}, {}, v});
    EXPECT_EQ(beyondLimits(points, *l), (QVector<int>{1, 3}));
    EXPECT_FALSE(controlLimits({5}));

    // Capability to the nearer limit in units of 3 sigma, one-sided where one limit is known.
    const struct {
        Tolerance tolerance;
        std::optional<double> expected;
    } cases[] = {
        {{100.0, std::nullopt}, (112.0 - 100) / 6}, // 2.0
        {{100.0, 115.0}, (115.0 - 112) / 6},        // the upper side is nearer: 0.5
        {{std::nullopt, 130.0}, (130.0 - 112) / 6}, // 3.0
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capability(112, 2, c.tolerance), c.expected);
    EXPECT_FALSE(capability(112, 0, {100.0, 115.0}));
}

TEST(ControlLimits, RunsNoRandomScatterMakes) {
    const auto points = [](std::initializer_list<double> values) {
        QVector<TrendPoint> out;
        for (double v : values)
            out.append({{}, {}, {}, v});
        return out;
    };
    // Centre 10 throughout.
    const struct {
        const char* what;
        QVector<TrendPoint> points;
        QVector<int> expected;
    } cases[] = {
        {"eight above the centre, the eighth and ninth flagged",
         points({11, 12, 11, 13, 11, 12, 11, 12, 11, 9}),
         {7, 8}},
        {"seven above, one below, seven above: no run", points({11, 12, 11, 12, 11, 12, 11, 9, 11, 12, 11, 12, 11, 12, 11}), {}},
        {"a point on the centre breaks a run", points({11, 11, 11, 11, 10, 11, 11, 11, 11}), {}},
        {"six rising", points({5, 6, 7, 8, 9, 9.5, 4}), {5}},
        {"five falling then flat: no drift", points({15, 14, 13, 12, 11, 11}), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runSignals(c.points, 10), c.expected) << c.what;
}

TEST(IndexDamage, ADamagedFileIsRebuiltWithAMessage) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QDir().mkpath(folder + QStringLiteral("Data/pieca01x"));
    gen::writeCycleFile(folder + QStringLiteral("Data/pieca01x/P1.csv"), gen::generateCycle({}));
    {
        QFile f(folder + sqliteFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\x5a'));
    }
    PlantIndex index(readIndexSettings(folder));
    index.open();
    ASSERT_EQ(index.messages().size(), 1);
    EXPECT_TRUE(index.messages().first().contains(QStringLiteral("damaged")));
    EXPECT_EQ(index.update({}, kToday).added, 1);
    EXPECT_EQ(index.cycleCount(), 1);
    // The damaged file is kept beside the new one, named in the message.
    const QStringList kept = QDir(folder).entryList({sqliteFileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(index.messages().first().contains(kept.first()));
    EXPECT_EQ(QFileInfo(folder + kept.first()).size(), 8192);
}

// An index that is busy, locked or cannot be mapped is no damaged one: opening it is an error that
// names why, and the file, with everything in it, stays as it is.
TEST(IndexDamage, ABusyOrUnmappableIndexIsLeftAsItIs) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QDir().mkpath(folder + QStringLiteral("Data/pieca01x"));
    gen::writeCycleFile(folder + QStringLiteral("Data/pieca01x/P1.csv"), gen::generateCycle({}));
    IndexSettings settings = readIndexSettings(folder);
    settings.busyTimeoutMs = 200;
    {
        PlantIndex index(settings);
        index.open();
        ASSERT_EQ(index.update({}, kToday).added, 1);
    }
    {
        // Another program in the middle of a long write.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-writer"));
        other.setDatabaseName(folder + sqliteFileName());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM zunel_meta WHERE key = 'nothing'")));
        PlantIndex busy(settings);
        try {
            busy.open();
            ADD_FAILURE() << "a locked index was taken";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("left as it is"))) << e.text().toStdString();
        }
        q.exec(QStringLiteral("ROLLBACK"));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-writer"));
    {
        PlantIndex index(settings);
        index.open();
        EXPECT_EQ(index.cycleCount(), 1);
        EXPECT_TRUE(index.messages().isEmpty());
    }
    // Its shared-memory file made impossible to map.
    QFile::remove(folder + sqliteFileName() + QStringLiteral("-shm"));
    ASSERT_TRUE(QDir().mkpath(folder + sqliteFileName() + QStringLiteral("-shm")));
    {
        PlantIndex unmappable(settings);
        EXPECT_THROW(unmappable.open(), Error);
    }
    QDir(folder + sqliteFileName() + QStringLiteral("-shm")).removeRecursively();
    PlantIndex index(settings);
    index.open();
    EXPECT_EQ(index.cycleCount(), 1);
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty());
}

// A FIFO or a link to a device in the index's place would hold whoever opens it: it is refused at
// once, with the reason.
TEST(IndexDamage, AnIndexThatIsNoFileIsRefusedAtOnce) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString file = folder + sqliteFileName();
    for (const bool fifo : {true, false}) {
        QFile::remove(file);
        if (fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
        PlantIndex index(readIndexSettings(folder));
        try {
            index.open();
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("not a regular file"))) << e.text().toStdString();
        }
        EXPECT_THROW(openIndexUnlessAway(folder), Error);
    }
}

// The password is taken from the settings file only while the file is its owner's alone.
TEST(IndexSettings, ThePasswordIsReadOnlyFromAnOwnerOnlyFile) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString file = folder + settingsFileName();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("engine=postgresql\nhost=db.plant\nport=5433\ndatabase=ovens\nuser=line1\npassword=s3cret\n"
                "archive=/mnt/share/Data\n");
    }
    const struct {
        mode_t mode;
        const char* env;
        const char* password;
        bool note;
    } cases[] = {
        {0600, nullptr, "s3cret", false},     {0400, "other", "s3cret", false}, {0640, nullptr, "", true},
        {0604, "from-env", "from-env", true}, {0620, nullptr, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        if (c.env)
            qputenv("ZUNEL_INDEX_PASSWORD", c.env);
        else
            qunsetenv("ZUNEL_INDEX_PASSWORD");
        const IndexSettings s = readIndexSettings(folder);
        EXPECT_EQ(s.engine, Engine::Postgres);
        EXPECT_EQ(s.password, QString::fromLatin1(c.password));
        EXPECT_EQ(s.notes.size(), c.note ? 1 : 0);
        EXPECT_EQ(s.archiveFolder, QStringLiteral("/mnt/share/Data/"));
        EXPECT_EQ(describe(s), QStringLiteral("line1@db.plant:5433/ovens"));
        EXPECT_EQ(describeBriefly(s), QStringLiteral("db.plant:5433/ovens"));
        for (const QString& n : s.notes)
            EXPECT_FALSE(n.contains(QStringLiteral("s3cret")));
    }
    qunsetenv("ZUNEL_INDEX_PASSWORD");
}

} // namespace

// An index of the version before the users' fields were kept by the cycle's identity is migrated
// in place: every field typed is kept, of a file still there under its cycle, of a file gone under
// its name, and beside the index as well.
TEST(IndexMigration, FieldsOfAnOlderIndexAreKept) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString oven = oneCycleProgramFolder(folder);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old-index"));
        db.setDatabaseName(folder + sqliteFileName());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"CREATE TABLE zunel_meta (key VARCHAR(64) PRIMARY KEY, value TEXT)",
              "INSERT INTO zunel_meta VALUES ('schema', '3')",
              "CREATE TABLE zunel_cycles (id INTEGER PRIMARY KEY, oven TEXT NOT NULL, file TEXT NOT NULL)",
              "CREATE TABLE zunel_fields (oven TEXT NOT NULL, file TEXT NOT NULL, product TEXT, line TEXT, batch "
              "TEXT, operator TEXT, notes TEXT, PRIMARY KEY (oven, file))",
              "INSERT INTO zunel_fields VALUES ('pieca01x', 'P0001.csv', 'Rama', 'L1', 'OLD-1', 'Żaneta', '')",
              "INSERT INTO zunel_fields VALUES ('pieca01x', 'P0099.csv', 'Drzwi', '', 'GONE', '', '')"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old-index"));

    const QVector<IndexedCycle> found = cyclesOfBatch(folder, QStringLiteral("OLD-1"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).fields.operatorName, QStringLiteral("Żaneta"));
    QStringList kept;
    for (const report::StoredFields& f : report::FieldStore(folder).all())
        kept.append(f.oven + u'/' + f.fields.batch + u'/' + f.identity.left(5));
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("pieca01x/GONE/file:"), QStringLiteral("pieca01x/OLD-1/2024-")}));
}

// An archive that looks empty removes nothing: a share not mounted leaves the index as it is (the
// companion's search still answers from it and says why), an oven folder that is not there keeps
// its cycles, and a relative archive folder is the program folder's, wherever the program started.
TEST_P(IndexTest, AnArchiveThatIsNotThereRemovesNothing) {
    write(QStringLiteral("pieca01x"), 1, 3);
    write(QStringLiteral("pieca02x"), 2, 4);
    auto index = open();
    ASSERT_EQ(index->update({schedule()}, kToday).added, 2);

    const QString data = folder + QStringLiteral("Data");
    ASSERT_TRUE(QDir().rename(data, folder + QStringLiteral("away")));
    QDir().mkpath(data); // the empty mount point
    EXPECT_THROW(index->update({schedule()}, kToday), Error);
    EXPECT_EQ(index->cycleCount(), 2);
    writeSettingsFile();
    const QJsonObject found = cli({QStringLiteral("find"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")});
    EXPECT_EQ(found.value(QStringLiteral("cycles")).toArray().size(), 2);
    EXPECT_TRUE(found.value(QStringLiteral("messages")).toArray().first().toString().contains(data))
        << QJsonDocument(found).toJson().toStdString();
    EXPECT_EQ(index->cycleCount(), 2);

    // One oven's folder back, the other's not: only a file gone from a folder that is there leaves.
    QDir(data).removeRecursively();
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral("away"), data));
    ASSERT_TRUE(QDir(data + QStringLiteral("/pieca02x")).removeRecursively());
    const UpdateResult partial = index->update({schedule()}, kToday);
    EXPECT_EQ(partial.removed, 0);
    EXPECT_EQ(index->cycleCount(), 2);
    QFile::remove(data + QStringLiteral("/pieca01x/P0001.csv"));
    write(QStringLiteral("pieca01x"), 3, 5);
    const UpdateResult gone = index->update({schedule()}, kToday);
    EXPECT_EQ(gone.removed, 1);
    EXPECT_EQ(gone.added, 1);
}

TEST(IndexSettingsFile, ARelativeArchiveIsTheProgramFolders) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QFile ini(folder + settingsFileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("archive=Share/Data\n");
    ini.close();
    const QString elsewhere = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    const IndexSettings s = readIndexSettings(folder);
    QDir::setCurrent(elsewhere);
    EXPECT_EQ(s.archiveFolder, folder + QStringLiteral("Share/Data/"));
}
