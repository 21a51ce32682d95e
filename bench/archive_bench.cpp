// Choosing a large oven and listing a month of it, against a naive whole-file read of the same
// folder. Prints figures; never fails on a time.
//
//   archive_bench [OVEN_DIR] [--files N] [--rows N] [--cache FILE] [--scan-only] [--cold]
//
// With --cache the first listing reads and writes the rating measures' cache file as the window
// does: run it twice, the second run is a new start of the program with the file in place.
//
// The oven folder is generated once (deterministically) when it does not hold the files yet.
#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "plantindex/plantindex.h"
#include "cycle/cyclefile.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <gen/cyclegen.h>
#include <unistd.h>

using namespace zunel;

namespace {

double seconds(QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void generate(const QString& folder, int files, int rows, const QDate& lastDay) {
    QDir().mkpath(folder);
    // About twenty cycles a day, ending on lastDay, so 31 days hold about 600 cycles.
    const int perDay = 20;
    for (int i = 0; i < files; ++i) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("P%1.csv").arg(i + 1, 5, 10, QLatin1Char('0')));
        if (QFileInfo::exists(path)) continue;
        gen::CyclePlan plan;
        plan.seed = static_cast<quint32>(i + 1);
        plan.heatingType = 1;
        plan.burnerCount = 4;
        plan.partProbes = 2;
        plan.intervalSeconds = 1;
        plan.rowCount = rows;
        plan.decimalSeparator = u',';
        plan.ovenId = QStringLiteral("benchoven");
        const int day = (files - 1 - i) / perDay;
        plan.start = QDateTime(lastDay.addDays(-day), QTime(0, 30).addSecs((i % perDay) * 4300));
        gen::writeCycleFile(path, gen::generateCycle(plan));
        if ((i + 1) % 500 == 0) std::fprintf(stderr, "generated %d of %d\n", i + 1, files);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int files = 10000, rows = 5400;
    bool scanOnly = false, cold = false;
    QString cacheFile; // an SQLite cycle index keeping the list's facts, as the window keeps them
    QString folder = QDir::temp().filePath(QStringLiteral("zunel-bench-oven"));
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--files") && i + 1 < args.size())
            files = args[++i].toInt();
        else if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            rows = args[++i].toInt();
        else if (args[i] == QLatin1String("--cache") && i + 1 < args.size())
            cacheFile = args[++i];
        else if (args[i] == QLatin1String("--scan-only"))
            scanOnly = true;
        else if (args[i] == QLatin1String("--cold"))
            cold = true;
        else if (args[i].startsWith(QLatin1String("--")))
            return std::fprintf(stderr, "unknown option %s\n", qPrintable(args[i])), 2;
        else
            folder = args[i];
    }
    num::setDecimalSeparator(u',');
    const QDate today(2026, 12, 13);
    generate(folder, files, rows, today);

    // The index's archive is the folder that holds the oven's folder.
    const auto indexSettings = [&] {
        plantindex::IndexSettings settings;
        settings.sqliteFile = cacheFile;
        settings.archiveFolder = QFileInfo(folder).absolutePath() + u'/';
        return settings;
    };

    LanguageTable language;
    language.load(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"));
    FixedPlatform platform;
    platform.separator = u',';
    platform.clock = QDateTime(today, QTime(12, 0));

    // Choosing the oven: summaries from the head and tail of every file. The first run warms
    // the page cache (with --cold it runs on a cold one: root drops the system's file cache
    // first); the figures are of the runs after it.
    const auto dropFileCache = [] {
        ::sync();
        QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
        return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2;
    };
    archive::OvenScan scan;
    double scanBest = 1e9, coldScan = -1;
    if (cold && dropFileCache()) {
        QElapsedTimer t;
        t.start();
        scan = archive::scanOven(folder, today, language);
        coldScan = seconds(t);
        std::printf("choose oven (head and tail), cold file cache: %.3f s\n", coldScan);
    }
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        scan = archive::scanOven(folder, today, language);
        if (run > 0) scanBest = std::min(scanBest, seconds(t));
    }
    if (cold && !cacheFile.isEmpty() && !dropFileCache()) std::printf("cannot drop the file cache\n");

    // Choosing it as the window does after a restart: the kept summaries read from the cache file
    // first, only changed files read, the file written again. Run twice with the same --cache: the
    // first run fills the file, the second is a new start with it in place.
    double cachedScan = -1;
    int cachedReads = 0;
    if (!cacheFile.isEmpty()) {
        archive::CureMeasureCache summaries;
        QElapsedTimer t;
        t.start();
        plantindex::PlantIndex index(indexSettings());
        index.open();
        index.loadListFacts(folder, summaries);
        const archive::OvenScan cached = archive::scanOven(folder, today, language, {}, &summaries);
        index.keepListFacts(summaries.takeChanged());
        cachedScan = seconds(t);
        cachedReads = summaries.summaryReads();
        if (cached.summaries != scan.summaries) std::fprintf(stderr, "the cached summaries differ\n");
    }
    const auto printCached = [&] {
        if (cachedScan >= 0)
            std::printf("choose oven with the cache file:   %.3f s (%d of %lld files read)\n", cachedScan,
                        cachedReads, static_cast<long long>(scan.summaries.size()));
    };

    if (scanOnly) {
        std::printf("choose oven (head and tail), warm: %.3f s\n", scanBest);
        printCached();
        return 0;
    }

    // The naive way: read every file whole, then take its first data row and last line.
    double naiveBest = 1e9;
    qint64 bytes = 0;
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer t;
        t.start();
        bytes = 0;
        int found = 0;
        for (const QString& name : archive::listCycleFiles(folder)) {
            const QStringList lines = text::readLines(QDir(folder).filePath(name));
            for (const QString& line : lines)
                bytes += line.size() + 2;
            for (const QString& line : lines)
                if (cycle::isDataRowLine(line)) {
                    ++found;
                    break;
                }
            if (!lines.isEmpty() && cycle::isDataRowLine(lines.last())) ++found;
        }
        if (run > 0) naiveBest = std::min(naiveBest, seconds(t));
        if (found == 0) std::fprintf(stderr, "no rows found\n");
    }

    // Listing the last 31 days with rating bars: the first listing reads the files it rates,
    // later ones (another range and back) take the kept measures.
    archive::CureMeasureCache cache;
    const QString ovenFolder = folder + u'/';
    auto rating = [&](const archive::CycleSummary& s) { return archive::cycleRating(s, ovenFolder, cache); };
    QElapsedTimer t;
    t.start();
    std::unique_ptr<plantindex::PlantIndex> index;
    if (!cacheFile.isEmpty()) {
        index = std::make_unique<plantindex::PlantIndex>(indexSettings());
        index->open();
        index->loadListFacts(folder, cache);
    }
    const bool cacheRead = index && cache.fileReads() == 0 && cache.kept(ovenFolder + scan.summaries.first().fileName);
    archive::CycleListing listing =
        archive::buildListing(scan.summaries, today.addDays(-30), today, language, platform, rating);
    if (index) index->keepListFacts(cache.takeChanged());
    const double firstListing = seconds(t);
    const int readsAfterFirst = cache.fileReads();
    t.restart();
    archive::buildListing(scan.summaries, today.addDays(-5), today, language, platform, rating);
    listing = archive::buildListing(scan.summaries, today.addDays(-30), today, language, platform, rating);
    const double warmListings = seconds(t) / 2;

    std::printf("oven folder: %s\n", qPrintable(folder));
    std::printf("files: %lld, %.1f MB in all\n", static_cast<long long>(scan.summaries.size()), bytes / 1e6);
    std::printf("choose oven (head and tail), warm: %.3f s\n", scanBest);
    printCached();
    std::printf("naive whole-file read, warm:       %.3f s  (%.1f times slower)\n", naiveBest,
                naiveBest / scanBest);
    std::printf("list 31 days: %lld cycles\n", static_cast<long long>(listing.entries.size()));
    std::printf("  first listing with rating bars:  %.3f s (%d file reads; %s)\n", firstListing,
                readsAfterFirst,
                cacheFile.isEmpty() ? "no index"
                : cacheRead         ? "measures taken from the index"
                                    : "nothing in the index yet; kept after the listing");
    std::printf("  later listings, measures kept:    %.4f s (%d more file reads)\n", warmListings,
                cache.fileReads() - readsAfterFirst);
    return 0;
}
