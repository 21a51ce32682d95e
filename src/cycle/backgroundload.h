#pragma once

#include "cycle/chartmodel.h"
#include "cycle/cyclelines.h"
#include "cycle/loader.h"
#include "shell/language.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zunel::cycle {

// Whatever the view makes of a loaded chart before drawing it (its own form of the points),
// made on the loading thread so that taking a big cycle over costs the window no time.
struct PreparedDrawing {
    virtual ~PreparedDrawing() = default;
};
using DrawingPreparer = std::function<std::shared_ptr<const PreparedDrawing>(const ChartModel&)>;

// What a click on a cycle needs to load it without the window: copies of the window's state
// that a load builds on, so the load can run on any thread.
struct LoadRequest {
    QString path;
    FileForm form = FileForm::Archive;
    QChar decimalSeparator = u'.';
    bool absoluteTime = false;
    ChartModel chart; // the window's chart with its series cleared
    StatisticsPanel panel;
    LoadedValues values;
    LanguageTable language;
    DrawingPreparer prepareDrawing; // run on the loaded chart when there is one to show
};

// The window's state after the load, and what to tell the user.
struct LoadResult {
    enum class Outcome {
        TooShort,  // under three lines: language line 17, the chart shown as it is
        NotLoaded, // three lines: the loader's language line 17, statistics and chart shown
        Loaded,    // loaded: statistics, filters and a fresh zoom
        Failed,    // a bad field stopped the load: what was computed stays, then the error
        NotCycle,  // the lines are no cycle file (error says why): nothing of it is shown
    };
    Outcome outcome = Outcome::TooShort;
    ChartModel chart;
    StatisticsPanel panel;
    LoadedValues values;
    QStringList messages; // message boxes in order
    QString error;        // the text of the error that stopped the load (Failed)
    qsizetype lines = 0;
    std::shared_ptr<const PreparedDrawing> drawing; // from the request's preparer, if any
};

// One load as a click does it, on the calling thread. The progress callback is passed to the
// loader (and may stop the load with LoadCancelled). An unreadable file throws Error.
LoadResult runLoad(LoadRequest request, const CycleLoader::Progress& progress = {});

// Runs loads on a worker thread, one at a time as far as anyone can see: starting a load stops the
// one running (it ends within a few thousand lines) and its result is never delivered. The sinks
// run in the thread of the context object, from its event loop; the context must outlive the
// loader (a window owning its loader as a member does).
class BackgroundLoader {
public:
    using ProgressSink = std::function<void(int percent)>;
    // The result, or the Error text of a file that could not be read.
    using FinishedSink = std::function<void(LoadResult* result, const QString& readError)>;

    explicit BackgroundLoader(QObject* context);
    // Stops the running load and waits for its thread.
    ~BackgroundLoader();
    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

    void start(LoadRequest request, ProgressSink progress, FinishedSink finished);
    // Stops the running load; nothing is delivered for it.
    void cancel();
    bool running() const { return current_ != nullptr; }
    // Worker threads still winding down, the running one included (for tests).
    int threadsAlive() const;

private:
    struct Job;
    void finish(const std::shared_ptr<Job>& job);

    QObject* context_;
    std::shared_ptr<Job> current_;
    // Calls already posted to the context check this before they touch the loader.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    mutable std::mutex mutex_;
    std::condition_variable allDone_;
    int threads_ = 0;
};

} // namespace zunel::cycle
