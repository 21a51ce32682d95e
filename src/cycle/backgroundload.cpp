/*
 * Loads a cycle file into copies of the window's chart, panel and values, either on the calling
 * thread (runLoad) or on a detached worker thread (BackgroundLoader). The worker reports progress
 * and its result by posting calls to the context object's thread. Those calls are dropped once the
 * loader is destroyed, or once a newer start or a cancel has replaced the job. The thread count is
 * guarded by the mutex, and the destructor waits on it.
 */
#include "cycle/backgroundload.h"

#include "shell/error.h"
#include "shell/languagelines.h"

#include <QMetaObject>
#include <thread>

namespace zunel::cycle {

LoadResult runLoad(LoadRequest request, const CycleLoader::Progress& progress) {
    LoadResult result;
    result.chart = std::move(request.chart);
    result.panel = std::move(request.panel);
    result.values = request.values;
    const std::unique_ptr<CycleLines> lines =
        openCycleLines(request.path, request.form, request.decimalSeparator);
    result.lines = lines->size();
    // Under three lines the outcome stays TooShort, the default, and the chart comes back with one
    // message.
    if (result.lines < 3) {
        result.messages << request.language.line(lang::InvalidCycleFile);
        return result;
    }
    // Exactly three lines skip the cycle-file check and go straight to the loader.
    if (result.lines >= 4) {
        if (const std::optional<QString> reason = notCycleFileReason(*lines)) {
            result.outcome = LoadResult::Outcome::NotCycle;
            result.error = *reason;
            return result;
        }
    }
    CycleLoader loader(result.chart, result.panel, result.values, request.language,
                       [&result](const QString& text) { result.messages << text; });
    loader.setProgress(progress);
    // Only Error is caught here; LoadCancelled from the progress callback leaves runLoad, as does
    // an Error thrown by openCycleLines.
    try {
        result.outcome = loader.load(*lines, request.absoluteTime) ? LoadResult::Outcome::Loaded
                                                                   : LoadResult::Outcome::NotLoaded;
    } catch (const Error& e) {
        result.outcome = LoadResult::Outcome::Failed;
        result.error = e.text();
    }
    // The preparer also runs after Failed and NotLoaded, on whatever the chart holds by then.
    if (request.prepareDrawing) result.drawing = request.prepareDrawing(result.chart);
    return result;
}

struct BackgroundLoader::Job {
    std::atomic<bool> cancelled{false};
};

BackgroundLoader::BackgroundLoader(QObject* context) : context_(context) {}

// Posted calls check alive_, so none touches the loader after this; the wait lets every detached
// thread finish its decrement under the mutex first.
BackgroundLoader::~BackgroundLoader() {
    cancel();
    *alive_ = false;
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return threads_ == 0; });
}

int BackgroundLoader::threadsAlive() const {
    std::lock_guard lock(mutex_);
    return threads_;
}

void BackgroundLoader::cancel() {
    // Only the flag is set, and the thread runs on until the load notices it; the reset makes
    // running() false at once.
    if (current_) current_->cancelled = true;
    current_.reset();
}

void BackgroundLoader::finish(const std::shared_ptr<Job>& job) {
    if (current_ == job) current_.reset();
}

void BackgroundLoader::start(LoadRequest request, ProgressSink progress, FinishedSink finished) {
    cancel();
    auto job = std::make_shared<Job>();
    current_ = job;
    {
        std::lock_guard lock(mutex_);
        // The job is counted before the thread exists, so a destructor running right after start
        // already waits for it.
        ++threads_;
    }
    // Everything the thread touches is its own or guarded: the job's flag, copies of the
    // request, the thread count, and posts to the context, which drop what arrives after the
    // loader is gone or for a job no longer current.
    std::thread([this, job, alive = alive_, context = context_, request = std::move(request),
                 progress = std::move(progress), finished = std::move(finished)]() mutable {
        int shown = -1;
        // Returns false once the job is cancelled, and posts only when the whole percent changes:
        // 250 of 1000 lines gives 25, and a zero total gives 0.
        auto report = [&](qsizetype done, qsizetype total) {
            if (job->cancelled) return false;
            const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
            if (percent != shown) {
                shown = percent;
                QMetaObject::invokeMethod(
                    context,
                    [this, job, alive, progress, percent] {
                        if (*alive && current_ == job && progress) progress(percent);
                    },
                    Qt::QueuedConnection);
            }
            return true;
        };
        // Shared, so the posted call carries the result without copying the loaded chart.
        auto result = std::make_shared<LoadResult>();
        QString readError;
        bool delivered = true;
        try {
            *result = runLoad(std::move(request), report);
        } catch (const LoadCancelled&) {
            // A cancelled load ends silently, and nothing is posted.
            delivered = false;
        } catch (const Error& e) {
            // An unreadable file: the sink gets a null result and this text.
            readError = e.text();
        }
        if (delivered && !job->cancelled)
            QMetaObject::invokeMethod(
                context,
                [this, job, alive, result, readError, finished] {
                    if (!*alive || current_ != job) return;
                    // Clearing the job first makes running() read false inside the sink.
                    finish(job);
                    finished(readError.isEmpty() ? result.get() : nullptr, readError);
                },
                Qt::QueuedConnection);
        std::lock_guard lock(mutex_);
        --threads_;
        allDone_.notify_all();
    }).detach();
}

} // namespace zunel::cycle
