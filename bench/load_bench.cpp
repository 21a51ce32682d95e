// load_bench: how long a day-long cycle takes from the file to the screen, and what it costs in
// memory. Generates a gas cycle of 86,400 rows (one a second, 4 burners, second channel, airing,
// two part probes) in archive form with "," decimals, then measures in one run:
//   (a) the floor: a tight parser of the file's bytes (bench/bytefloor.h) of the same 35 fields
//       into columns, and beside it Zunel's own line reader splitting and parsing the same fields;
//   (b) the full load: read the file and CycleLoader::loadLines into a ChartModel;
//   (c) one replot of the chart view at 1600 x 900 with every series active;
//   (d) the peak memory of one full load, and the memory the loaded model keeps;
//   (e) the window's way: the longest wait of the event loop while a load runs on a worker thread
//       and its result is taken over and drawn.
// The floor and the load run interleaved on the same file, so both see the same machine; pin the
// process to one core (taskset -c 1) to keep the scheduler out of the figures.
// Prints figures; it never fails on a time.
//
//   load_bench [--rows N] [--runs N] [--replots N] [--keep FILE]

#include "bytefloor.h"
#include "chartview/chartview.h"
#include "cycle/backgroundload.h"
#include "cycle/chartmodel.h"
#include "cycle/cyclefile.h"
#include "cycle/cyclelines.h"
#include "cycle/fieldview.h"
#include "cycle/loader.h"
#include "gen/cyclegen.h"
#include "shell/hugepages.h"
#include "shell/language.h"
#include "shell/numbers.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace zunel;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    std::vector<double> ms;
    double best() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::stol(line.substr(n + 1));
    return -1;
}

// Starts a new high-water mark at the current resident size (Linux 4.0 and later).
bool resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What the first touch of a fresh page costs on this machine, in microseconds. On some virtual
// machines it is ten times what it is on a desktop, and a load that fills 100 MB of new memory
// then spends most of its time in the kernel.
double microsecondsPerFault() {
    const size_t size = 64u << 20;
    const long page = sysconf(_SC_PAGESIZE);
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return 0;
    auto* bytes = static_cast<volatile char*>(memory);
    const auto start = Clock::now();
    for (size_t at = 0; at < size; at += page)
        bytes[at] = 1;
    const double us = msSince(start) * 1000 / (size / page);
    munmap(memory, size);
    return us;
}

// Zunel's own line reader with the fields the loader reads turned into numbers and the output
// fields compared: what the loader's reading of the file costs before it stores anything.
double parseWithLineReader(const QString& path) {
    const QStringList lines = cycle::readCycleFile(path);
    double checksum = 0;
    cycle::FieldView f;
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        f.split(lines.at(i));
        const QStringView kind = f.at(0);
        if (kind.size() != 1 || kind[0] < u'0' || kind[0] > u'3') continue;
        for (int c : {3, 4, 5, 7, 53, 54, 55})
            checksum += num::toInt(f.at(c));
        for (int c : {1, 2, 8, 48})
            checksum += num::toDouble(f.at(c));
        for (int c = 9; c <= 16; ++c)
            checksum += num::toDouble(f.at(c));
        for (int c = 17; c <= 24; ++c)
            checksum += num::toInt(f.at(c));
        for (int c : {28, 29, 30, 34, 36})
            checksum += f.at(c) == u"1";
        if (f.size() >= 86 && !f.at(83).isEmpty()) {
            checksum += num::toInt(f.at(83));
            checksum += num::toDouble(f.at(84)) + num::toDouble(f.at(85));
        }
    }
    return checksum;
}

struct Loaded {
    double readMs = 0, loaderMs = 0;
};

// What a click on a cycle does: the file's lines into memory, then the loader over them.
Loaded fullLoad(const QString& path, cycle::ChartModel& model, const LanguageTable& language) {
    Loaded t;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
    QStringList messages;
    cycle::CycleLoader loader(model, panel, values, language, [&](const QString& m) { messages << m; });
    const auto start = Clock::now();
    const std::unique_ptr<cycle::CycleLines> lines =
        cycle::openCycleLines(path, cycle::FileForm::Archive, num::decimalSeparator());
    t.readMs = msSince(start);
    const auto parsed = Clock::now();
    loader.loadLines(*lines, false);
    t.loaderMs = msSince(parsed);
    if (!messages.isEmpty()) std::printf("  loader said: %s\n", qPrintable(messages.join(u" | ")));
    return t;
}

int intArg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

const char* textArg(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    zunel::memory::preferHugePages(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = intArg(argc, argv, "--rows", 86400);
    const int runs = std::max(1, intArg(argc, argv, "--runs", 5));
    const int replots = std::max(1, intArg(argc, argv, "--replots", runs));
    num::setDecimalSeparator(u',');

    QTemporaryDir dir;
    const char* keep = textArg(argc, argv, "--keep");
    const QString path = keep ? QString::fromLocal8Bit(keep) : dir.filePath(QStringLiteral("cycle.csv"));
    {
        gen::CyclePlan settings;
        settings.heatingType = 1;
        settings.burnerCount = 4;
        settings.secondChannel = true;
        settings.channelCount = 4;
        settings.airing = true;
        settings.partProbes = 2;
        settings.intervalSeconds = 1;
        settings.rowCount = rows;
        settings.form = gen::CycleForm::Archive;
        settings.decimalSeparator = u',';
        const auto start = Clock::now();
        gen::writeCycleFile(path, gen::generateCycle(settings));
        std::printf("cycle file: %d rows, %.1f MB, generated in %.0f ms\n", rows,
                    QFile(path).size() / 1048576.0, msSince(start));
    }
    malloc_trim(0);

    LanguageTable language;
    const QString languageFile = QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat");
    language.load(languageFile);

    // (d) first, in a process that has not yet held a loaded cycle.
    const long rssBefore = statusKb("VmRSS");
    const bool peakReset = resetPeakMemory();
    const long hwmBefore = statusKb("VmHWM");
    Figures loadMs, readMs, loaderMs;
    long peakKb = 0, modelKb = 0, faults = 0;
    {
        cycle::ChartModel model;
        faults = minorFaults();
        const auto start = Clock::now();
        const Loaded t = fullLoad(path, model, language);
        faults = minorFaults() - faults;
        loadMs.ms.push_back(msSince(start));
        readMs.ms.push_back(t.readMs);
        loaderMs.ms.push_back(t.loaderMs);
        peakKb = statusKb("VmHWM") - (peakReset ? rssBefore : hwmBefore);
        // What the allocator still holds of the load's freed buffers is no part of the model.
        malloc_trim(0);
        modelKb = statusKb("VmRSS") - rssBefore;
    }

    Figures floorMs, readerMs;
    double checksum = 0;
    size_t floorRows = 0;
    const QByteArray localPath = QFile::encodeName(path);
    bench::FloorColumns columns;
    for (int r = 0; r < runs; ++r) {
        auto start = Clock::now();
        if (!bench::parseFloor(localPath.constData(), columns)) std::printf("  floor: cannot map the file\n");
        floorMs.ms.push_back(msSince(start));
        floorRows = columns.rows;
        if (r > 0) {
            cycle::ChartModel model;
            start = Clock::now();
            const Loaded t = fullLoad(path, model, language);
            loadMs.ms.push_back(msSince(start));
            readMs.ms.push_back(t.readMs);
            loaderMs.ms.push_back(t.loaderMs);
        }
        start = Clock::now();
        checksum += parseWithLineReader(path);
        readerMs.ms.push_back(msSince(start));
    }
    columns = {};

    // (c) the chart with everything switched on.
    cycle::ChartModel model;
    fullLoad(path, model, language);
    long points = 0;
    for (int i = 0; i < model.seriesCount(); ++i) {
        model.setActive(i, true);
        points += model.pointCount(i);
    }
    chartview::ChartView view;
    view.resize(1600, 900);
    view.show();
    QCoreApplication::processEvents();
    view.setModel(&model);
    auto start = Clock::now();
    view.syncFromModel();
    const double syncMs = msSince(start);
    Figures replotMs;
    for (int r = 0; r < replots + 1; ++r) {
        start = Clock::now();
        view.replot();
        replotMs.ms.push_back(msSince(start));
    }
    const double firstReplot = replotMs.ms.front();
    replotMs.ms.erase(replotMs.ms.begin());

    // (e) the window's way: the load on a worker thread while the event loop runs a 5 ms timer,
    // then the result taken over and drawn on the event loop's thread. The longest wait between
    // two ticks is what the user feels as a stall.
    double longestGap = 0, uiPart = 0, backgroundMs = 0;
    {
        cycle::ChartModel shown;
        chartview::ChartView window;
        window.resize(1600, 900);
        window.show();
        window.setModel(&shown);
        QObject context;
        cycle::BackgroundLoader background(&context);
        cycle::LoadRequest request;
        request.path = path;
        request.decimalSeparator = num::decimalSeparator();
        request.language = language;
        request.prepareDrawing = &chartview::ChartView::prepareDrawing;
        QTimer tick;
        auto lastTick = Clock::now();
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, &context, [&] {
            longestGap = std::max(longestGap, msSince(lastTick));
            lastTick = Clock::now();
        });
        bool done = false;
        const auto started = Clock::now();
        tick.start();
        background.start(std::move(request), {}, [&](cycle::LoadResult* result, const QString&) {
            const auto uiStart = Clock::now();
            window.offerDrawing(std::move(result->drawing));
            shown.adopt(std::move(result->chart));
            for (int i = 0; i < shown.seriesCount(); ++i)
                shown.setActive(i, true);
            window.refresh();
            uiPart = msSince(uiStart);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        backgroundMs = msSince(started);
        // One more tick, so a stall at the very end counts.
        const auto end = Clock::now();
        while (msSince(end) < 20)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    std::printf("runs: %d (best / median, ms)%s\n", runs, checksum == 0 ? " [checksum 0]" : "");
    std::printf("(a) floor: tight byte parser          %8.1f / %8.1f ms   (%zu rows into columns)\n",
                floorMs.best(), floorMs.median(), floorRows);
    std::printf("    Zunel's line reader + split + parse %7.1f / %8.1f ms   = %.2f x (a)\n", readerMs.best(),
                readerMs.median(), readerMs.best() / floorMs.best());
    std::printf("(b) full load: read + loadLines  %8.1f / %8.1f ms   = %.2f x (a) best, %.2f x median\n",
                loadMs.best(), loadMs.median(), loadMs.best() / floorMs.best(),
                loadMs.median() / floorMs.median());
    std::printf("      of which opening the file      %8.1f / %8.1f ms\n", readMs.best(), readMs.median());
    std::printf("      of which loadLines         %8.1f / %8.1f ms\n", loaderMs.best(),
                loaderMs.median());
    std::printf("(c) replot 1600x900, all series on   %8.1f / %8.1f ms   (first replot %.1f ms; "
                "model to graphs %.1f ms; %ld points)\n",
                replotMs.best(), replotMs.median(), firstReplot, syncMs, points);
    const double faultUs = microsecondsPerFault();
    std::printf("    first load %.1f ms: %ld page faults, about %.0f ms of it at %.1f us per fault here\n",
                loadMs.ms.front(), faults, faults * faultUs / 1000, faultUs);
    // The numbers themselves: one double for each of the 14 per-row series of every row.
    const double numbersMb = double(floorRows) * 14 * 8 / 1048576.0;
    const double fileMb = QFile(path).size() / 1048576.0;
    std::printf("(d) peak memory of one load          %8.1f MB   (%s) = %.2f x the numbers + %.1f MB file\n",
                peakKb / 1024.0,
                peakReset ? "VmHWM after - VmRSS before, peak reset" : "VmHWM after - before",
                (peakKb / 1024.0 - fileMb) / numbersMb, fileMb);
    std::printf("    model kept after the load        %8.1f MB   = %.2f x the numbers (%zu rows x 14 x 8 B = "
                "%.1f MB)\n",
                modelKb / 1024.0, modelKb / 1024.0 / numbersMb, floorRows, numbersMb);
    std::printf("(e) load on a worker thread, all series drawn: %.1f ms in all; longest event-loop gap "
                "%.1f ms (of it taking over and drawing on the event loop's thread: %.1f ms)\n",
                backgroundMs, longestGap, uiPart);
    // For scripts that compare the load with other readers.
    std::printf("load_ms_best=%.3f\n", loadMs.best());
    std::printf("floor_ms_best=%.3f\n", floorMs.best());
    return 0;
}
