// The plant's index over a year of ten ovens: the cold build, an update after an import of 20
// files, a year's trend of one oven and of all ten, and searches, on SQLite and on PostgreSQL
// (a server started for the run when Debian's PostgreSQL 15 is installed). Beside them, the floor
// the build is held against: reading each file's head and tail once, as choosing an oven does.
// Prints figures; never fails on a time.
//
//   plantindex_bench [ARCHIVE_DIR] [--per-day N] [--rows N] [--ovens N] [--sqlite-only] [--reuse]
//
// The archive (a program folder with Data/ and a schedule file) is generated once,
// deterministically, when ARCHIVE_DIR does not hold it yet; default 10 ovens x 20 cycles a day
// x 365 days = 73,000 short cycles. Oven 2 drifts: its set point climbs through the year.
#include "analysis/cureschedule.h"
#include "archive/summaries.h"
#include "plantindex/plantindex.h"
#include "plantindex/postgresserver.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gen/cyclegen.h>

using namespace zunel;
using namespace zunel::plantindex;

namespace {

const QDate kFirstDay(2025, 1, 1);

double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

QString ovenName(int oven) {
    return QStringLiteral("pieca%1x").arg(oven + 1, 2, 10, QLatin1Char('0'));
}

void writeCycle(const QString& folder, int oven, int number, const QDateTime& start, int rows) {
    const QString path =
        QDir(folder).filePath(QStringLiteral("P%1.csv").arg(number, 5, 10, QLatin1Char('0')));
    if (QFileInfo::exists(path)) return;
    gen::CyclePlan plan;
    plan.seed = static_cast<quint32>(oven * 100000 + number);
    plan.partProbes = 1;
    plan.intervalSeconds = 180;
    plan.rowCount = rows;
    plan.start = start;
    // The drifting oven runs hotter as the year goes on.
    plan.setPoint = oven == 1 ? 180.0 + 15.0 * start.date().dayOfYear() / 365.0 : 180.0;
    gen::writeCycleFile(path, gen::generateCycle(plan));
}

int generate(const QString& data, int ovens, int perDay, int rows) {
    int files = 0;
    for (int oven = 0; oven < ovens; ++oven) {
        const QString folder = QDir(data).filePath(ovenName(oven));
        QDir().mkpath(folder);
        for (int day = 0; day < 365; ++day)
            for (int c = 0; c < perDay; ++c, ++files)
                writeCycle(folder, oven, day * perDay + c + 1,
                           QDateTime(kFirstDay.addDays(day), QTime(0, 0).addSecs(c * 86400 / perDay)), rows);
    }
    return files;
}

struct Figures {
    QString engine;
    double cold = 0, incremental = 0, trendOne = 0, trendAll = 0, search = 0, textSearch = 0;
    int cycles = 0, points = 0, allPoints = 0, found = 0;
};

Figures run(const IndexSettings& settings, const QString& engine, const QString& data, int perDay, int rows,
            const QVector<analysis::CureSchedule>& schedules) {
    Figures f;
    f.engine = engine;
    const QDate today = kFirstDay.addDays(365);
    PlantIndex index(settings);
    index.open();
    QElapsedTimer t;
    t.start();
    index.update(schedules, today);
    f.cold = ms(t);
    f.cycles = index.cycleCount();

    // An import of 20 files into the first oven, the day after the year.
    const QString oven = QDir(data).filePath(ovenName(0));
    for (int i = 0; i < 20; ++i)
        writeCycle(oven, 0, 365 * perDay + i + 1, QDateTime(today, QTime(0, 0).addSecs(i * 600)), rows);
    t.restart();
    const UpdateResult r = index.update(schedules, today);
    f.incremental = ms(t);
    if (r.added != 20) std::fprintf(stderr, "the update added %d files, not 20\n", r.added);
    for (int i = 0; i < 20; ++i)
        QFile::remove(QDir(oven).filePath(
            QStringLiteral("P%1.csv").arg(365 * perDay + i + 1, 5, 10, QLatin1Char('0'))));

    TrendQuery q;
    q.from = kFirstDay;
    q.to = kFirstDay.addDays(364);
    q.measure = Measure::Cure;
    q.baselineFrom = kFirstDay;
    q.baselineTo = kFirstDay.addDays(30);
    q.schedule = schedules.first();
    q.ovens = {ovenName(1)};
    t.restart();
    f.points = static_cast<int>(runTrend(index, q).points.size());
    f.trendOne = ms(t);
    q.ovens.clear();
    t.restart();
    f.allPoints = static_cast<int>(runTrend(index, q).points.size());
    f.trendAll = ms(t);

    SearchQuery s;
    s.from = kFirstDay.addDays(180);
    s.to = kFirstDay.addDays(210);
    s.schedule = schedules.first().name;
    s.verdict = QStringLiteral("under");
    t.restart();
    f.found = static_cast<int>(index.find(s).size());
    f.search = ms(t);
    s.verdict.clear();
    s.text = QStringLiteral("P00123");
    t.restart();
    index.find(s);
    f.textSearch = ms(t);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int perDay = 20, rows = 12, ovens = 10;
    bool sqliteOnly = false, reuse = false;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--per-day") && i + 1 < args.size())
            perDay = args.at(++i).toInt();
        else if (a == QLatin1String("--rows") && i + 1 < args.size())
            rows = args.at(++i).toInt();
        else if (a == QLatin1String("--ovens") && i + 1 < args.size())
            ovens = args.at(++i).toInt();
        else if (a == QLatin1String("--sqlite-only"))
            sqliteOnly = true;
        else if (a == QLatin1String("--reuse"))
            reuse = true;
        else
            folder = a;
    }
    QTemporaryDir temporary;
    if (folder.isEmpty()) folder = temporary.path();
    folder = withTrailingSlash(QFileInfo(folder).absoluteFilePath());
    const QString data = folder + QStringLiteral("Data/");
    text::writeLinesAtomic(folder + analysis::scheduleFileName(),
                           {QStringLiteral("powder = 160:25, 180:15, 200:10")});
    const QVector<analysis::CureSchedule> schedules = programSchedules(folder);

    QElapsedTimer t;
    t.start();
    const int files = generate(data, ovens, perDay, rows);
    std::printf("archive: %d ovens, %d cycles of %d rows in %s (ready in %.1f s)\n", ovens, files, rows,
                qPrintable(data), ms(t) / 1000);

    // The floor: each file's head and tail read once, as choosing every oven does.
    t.restart();
    for (const QString& oven : archive::listOvens(data)) {
        const QString of = data + oven;
        for (const QString& file : archive::listCycleFiles(of))
            archive::summariseCycle(QDir(of).filePath(file), kFirstDay, nullptr);
    }
    const double floor = ms(t);

    QVector<Figures> figures;
    // --reuse keeps the SQLite index of an earlier run: its "cold build" is then an update that
    // finds nothing to read, and the queries can be timed again quickly.
    if (!reuse) QFile::remove(folder + sqliteFileName());
    figures.append(run(readIndexSettings(folder), QStringLiteral("SQLite"), data, perDay, rows, schedules));

    testpg::PostgresServer server;
    if (!sqliteOnly && testpg::PostgresServer::available()) {
        const QString failure = server.start();
        if (failure.isEmpty()) {
            IndexSettings pg = readIndexSettings(folder);
            pg.engine = Engine::Postgres;
            pg.host = server.host();
            pg.port = server.port();
            pg.user = testpg::PostgresServer::user();
            pg.database = server.createDatabase();
            figures.append(run(pg, QStringLiteral("PostgreSQL"), data, perDay, rows, schedules));
        } else {
            std::printf("PostgreSQL did not start: %s\n", qPrintable(failure));
        }
    }

    std::printf("\nhead and tail of every file read once: %.0f ms\n\n", floor);
    std::printf("| engine | cycles | cold build | update after 20 new | trend 1 oven (%s) | trend 10 ovens | "
                "search (month, verdict) | search (text) |\n|---|---|---|---|---|---|---|---|\n",
                "cure, year");
    for (const Figures& f : figures)
        std::printf(
            "| %s | %d | %.1f s | %.0f ms | %.1f ms (%d points) | %.1f ms (%d points) | %.1f ms (%d found) | "
            "%.1f ms |\n",
            qPrintable(f.engine), f.cycles, f.cold / 1000, f.incremental, f.trendOne, f.points, f.trendAll,
            f.allPoints, f.search, f.found, f.textSearch);
    return 0;
}
