/*
 * Tests loading cycle files two ways: on the calling thread through runLoad, and on a worker
 * through BackgroundLoader. The fixture writes generated cycles or raw bytes into its temporary
 * directory. It builds every LoadRequest with a comma decimal separator, the fixture's language
 * and a panel holding a stale caption. Background tests start a load, then spin the event loop
 * through waitFor until the finished callback has run and, where checked, no worker thread is
 * left. Their results are then compared with a load on this thread or with the expected error
 * text.
 */
#include "cycle/backgroundload.h"
#include "cycle/cyclefile.h"
#include "gen/cyclegen.h"
#include "loadfixture.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zunel;
using namespace zunel::cycle;

namespace {

class BackgroundLoadTest : public test::LoadFixture {
protected:
    // Writes a generated cycle with the given row count, one second between rows, one part probe
    // and comma decimals, and returns its path; the seed goes into the plan.
    QString cycleFile(const QString& name, int rows, quint32 seed = 1) {
        gen::CyclePlan plan;
        plan.seed = seed;
        plan.rowCount = rows;
        plan.intervalSeconds = 1;
        plan.partProbes = 1;
        plan.decimalSeparator = u',';
        const QString path = dir.filePath(name);
        gen::writeCycleFile(path, gen::generateCycle(plan));
        return path;
    }
    // Writes the bytes unchanged, so a test controls every byte the loader reads; a failed open is
    // recorded as a test failure but the path is still returned, and the file closes when f leaves
    // scope.
    QString textFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    LoadRequest request(const QString& path) {
        LoadRequest r;
        r.path = path;
        r.decimalSeparator = u',';
        r.language = language;
        // The stale Consumption caption stands for a window that showed another cycle before, so
        // every load, here or on a worker, starts from the same earlier panel.
        r.panel.setCaption(Stat::Consumption, QStringLiteral("from before"));
        return r;
    }
    // Runs the event loop until done() or two minutes have passed.
    template <class Done> static bool waitFor(Done done) {
        QDeadlineTimer deadline(120000); // a guard against hanging, not a measure of speed
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // done is asked once more after the loop, so a result that arrived during the last pass
        // still counts even if the deadline has just expired.
        return done();
    }
};

} // namespace

TEST_F(BackgroundLoadTest, OutcomesAsAClickHasThem) {
    const QStringList lines = readCycleFile(cycleFile(QStringLiteral("ten.csv"), 10));
    QStringList bad = lines;
    QStringList fields = bad[5].split(u';');
    fields[fields::T2] = QStringLiteral("x");
    bad[5] = fields.join(u';');
    // Two lines end as TooShort and three as NotLoaded, both with the message L17 and no error;
    // only a bad field gives Failed with an error text.
    struct Case {
        const char* name;
        QStringList lines;
        LoadResult::Outcome outcome;
        QStringList messages;
        const char* error;
    } cases[] = {
        {"two.csv", lines.mid(0, 2), LoadResult::Outcome::TooShort, {"L17"}, ""},
        {"three.csv", lines.mid(0, 3), LoadResult::Outcome::NotLoaded, {"L17"}, ""},
        {"bad.csv", bad, LoadResult::Outcome::Failed, {}, "Line 6: 'x' is not a valid floating point value"},
        {"good.csv", lines, LoadResult::Outcome::Loaded, {}, ""},
    };
    // Each case is written as Latin-1 with LF endings and loaded on this thread; r.lines must
    // equal the lines written even when the load did not go through.
    for (const Case& c : cases) {
        const LoadResult r =
            runLoad(request(textFile(QLatin1String(c.name), c.lines.join(u'\n').toLatin1())));
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.messages, c.messages) << c.name;
        EXPECT_EQ(r.error, QLatin1String(c.error)) << c.name;
        EXPECT_EQ(r.lines, c.lines.size()) << c.name;
    }
    // What the bad row stopped: the rows before it are on the chart.
    EXPECT_EQ(runLoad(request(dir.filePath(QStringLiteral("bad.csv")))).chart.pointCount(series::T1), 4);
    // A file that does not exist throws Error from runLoad instead of returning a Failed outcome.
    EXPECT_THROW(runLoad(request(dir.filePath(QStringLiteral("none.csv")))), Error);
}

TEST_F(BackgroundLoadTest, ASecondStartReplacesTheRunningLoad) {
    // The big file keeps the first load busy when the second start comes; the small one is
    // recognised afterwards by its 501 lines.
    const QString big = cycleFile(QStringLiteral("big.csv"), 40000, 1);
    const QString small = cycleFile(QStringLiteral("small.csv"), 500, 2);
    QObject context;
    BackgroundLoader loader(&context);
    int finishedCalls = 0, firstProgress = 0;
    QVector<int> progress;
    LoadResult delivered;
    // The replaced load's callbacks only count progress and fail on delivery, so anything that
    // reaches the window from it shows up.
    loader.start(
        request(big), [&](int) { ++firstProgress; },
        [&](LoadResult*, const QString&) { ADD_FAILURE() << "the replaced load delivered"; });
    EXPECT_TRUE(loader.running());
    loader.start(
        request(small), [&](int p) { progress << p; },
        [&](LoadResult* r, const QString& error) {
            ++finishedCalls;
            EXPECT_TRUE(error.isEmpty());
            ASSERT_NE(r, nullptr);
            delivered = std::move(*r);
        });
    // Waits both for the delivery and for every worker, the replaced one included, to have ended,
    // so no thread can still post once the checks begin.
    ASSERT_TRUE(waitFor([&] { return finishedCalls > 0 && loader.threadsAlive() == 0; }));
    // One more pass runs anything still queued, so a late call from the replaced load would change
    // the counts checked below.
    QCoreApplication::processEvents();
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_FALSE(loader.running());
    EXPECT_EQ(firstProgress, 0) << "nothing of the replaced load reaches the window";
    EXPECT_EQ(delivered.outcome, LoadResult::Outcome::Loaded);
    // 500 generated rows make 501 lines in the file.
    EXPECT_EQ(delivered.lines, 501);

    // The same as loading on this thread.
    const LoadResult here = runLoad(request(small));
    // Counts are asserted first so that a length mismatch stops the test before the columns and
    // labels are compared.
    ASSERT_EQ(delivered.chart.pointCount(series::T1), here.chart.pointCount(series::T1));
    EXPECT_EQ(delivered.chart.series(series::T1).ys, here.chart.series(series::T1).ys);
    // Point 400 checks a label far into the series, not just the first ones.
    EXPECT_EQ(delivered.chart.xLabel(series::T1, 400), here.chart.xLabel(series::T1, 400));
    EXPECT_TRUE(delivered.panel == here.panel);
}

TEST_F(BackgroundLoadTest, ProgressAndErrorsArriveInTheContextThread) {
    const QString big = cycleFile(QStringLiteral("big.csv"), 20000, 3);
    QObject context;
    BackgroundLoader loader(&context);
    QVector<int> progress;
    bool done = false;
    LoadResult delivered;
    loader.start(
        request(big),
        [&](int p) {
            // Progress is computed on a worker but must be delivered on the thread that owns
            // context; finished is checked the same way.
            EXPECT_EQ(QThread::currentThread(), context.thread());
            progress << p;
        },
        [&](LoadResult* r, const QString&) {
            EXPECT_EQ(QThread::currentThread(), context.thread());
            delivered = std::move(*r);
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(delivered.chart.pointCount(series::T1), 20000 - 2); // the last two lines are no rows
    ASSERT_GE(progress.size(), 2);
    // Percentages arrive in order, at least two of them, and the last one reported is below 100.
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    EXPECT_LT(progress.last(), 100);

    QString readError;
    done = false;
    // An empty progress callback is accepted; a read failure reaches finished with a null result
    // and the error text.
    loader.start(request(dir.filePath(QStringLiteral("gone.csv"))), {},
                 [&](LoadResult* r, const QString& error) {
                     EXPECT_EQ(r, nullptr);
                     readError = error;
                     done = true;
                 });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(readError.startsWith(QStringLiteral("Cannot open file"))) << qPrintable(readError);
}

TEST_F(BackgroundLoadTest, GoingAwayDuringALoadStopsItQuietly) {
    const QString big = cycleFile(QStringLiteral("big.csv"), 40000, 4);
    QObject context;
    {
        // The loader is destroyed while the 40000-row load is still running, and neither callback
        // may fire then or afterwards.
        BackgroundLoader loader(&context);
        loader.start(
            request(big), [](int) { ADD_FAILURE() << "progress after the loader went"; },
            [](LoadResult*, const QString&) { ADD_FAILURE() << "a result after the loader went"; });
        // A short sleep lets the worker get under way before the loader goes out of scope.
        QThread::msleep(20);
    }
    // Whatever the thread posted before it stopped finds the loader gone and does nothing.
    QCoreApplication::processEvents();
    // A second pass runs any events the first pass may itself have queued.
    QCoreApplication::processEvents();
}

// A file cut short while it loads (another program rewriting it, a drive going away): cut after its
// size is taken and before its bytes are read, it is an error naming it, on either reader and on
// the window's loading thread; cut once it is read, the load goes on with what was read. Never a
// crash.
TEST_F(BackgroundLoadTest, AFileCutWhileItLoadsIsAnErrorNamingItOrLoadsWhatWasRead) {
    const QString path = cycleFile(QStringLiteral("cut.csv"), 20000);
    // The file's full contents are kept so restore can write them back after every cut.
    const QByteArray whole = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    const QString expected =
        QStringLiteral("Cannot read file \"%1\". It became shorter while it was read.").arg(path);
    // Clears the hook however the test leaves, including a failed ASSERT, so later tests read
    // files uncut.
    struct HookGuard {
        ~HookGuard() { text::setAfterSizeTaken({}); }
    } guard;
    // The hook runs once a reader has taken the file's size; halving this one file there makes the
    // following read come up short.
    text::setAfterSizeTaken([&](const QString& p) {
        if (p == path) QFile::resize(path, whole.size() / 2);
    });
    const auto restore = [&] { textFile(QStringLiteral("cut.csv"), whole); };
    // Both forms of the direct reader must throw exactly the error text naming the path.
    for (FileForm form : {FileForm::Archive, FileForm::Chosen}) {
        restore();
        try {
            openCycleLines(path, form, u',');
            ADD_FAILURE() << "a file cut while it was read was taken";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), expected);
        }
    }
    restore();
    QObject context;
    BackgroundLoader loader(&context);
    QString readError;
    bool finished = false;
    // The worker reports the same error with no result, and the wait also covers the worker's end.
    loader.start(request(path), {}, [&](LoadResult* r, const QString& error) {
        finished = true;
        EXPECT_EQ(r, nullptr);
        readError = error;
    });
    ASSERT_TRUE(waitFor([&] { return finished && loader.threadsAlive() == 0; }));
    EXPECT_EQ(readError, expected);
    // The hook is removed before the last case, whose cut comes from the progress callback
    // instead.
    text::setAfterSizeTaken({});

    // Cut to nothing once the load is under way: what was read is loaded whole.
    restore();
    bool cut = false;
    // The progress callback, called during the load, empties the file once, and returning true
    // lets the load go on.
    const LoadResult r = runLoad(request(path), [&](qsizetype, qsizetype) {
        // resize returns true on success, so cut also proves that the file really was emptied.
        if (!cut) cut = QFile::resize(path, 0);
        return true;
    });
    EXPECT_TRUE(cut);
    EXPECT_EQ(r.outcome, LoadResult::Outcome::Loaded);
    // Every row still loads, so the lines had all been read before the cut.
    EXPECT_EQ(r.chart.pointCount(series::T1), 20000 - 2);
}
