#include "shell/latestwork.h"

#include <QMetaObject>
#include <atomic>
#include <thread>

namespace zunel {

struct LatestWork::Token {
    std::atomic<bool> stopped{false};
};

// What the owner and its workers share. `current` and `alive` are touched on the context's thread
// only; the thread count under the mutex.
struct LatestWork::Shared {
    QObject* context = nullptr;
    std::shared_ptr<Token> current;
    bool alive = true;
    std::mutex mutex;
    std::condition_variable allDone;
    int threads = 0;
};

bool LatestWork::Job::stopped() const {
    return token_->stopped.load();
}

void LatestWork::Job::post(std::function<void()> f) const {
    if (stopped()) return;
    QMetaObject::invokeMethod(
        shared_->context,
        [shared = shared_, token = token_, f = std::move(f)] {
            if (shared->alive && shared->current == token) f();
        },
        Qt::QueuedConnection);
}

void LatestWork::Job::finish(std::function<void()> f) const {
    if (stopped()) return;
    QMetaObject::invokeMethod(
        shared_->context,
        [shared = shared_, token = token_, f = std::move(f)] {
            if (!shared->alive || shared->current != token) return;
            shared->current.reset();
            f();
        },
        Qt::QueuedConnection);
}

LatestWork::LatestWork(QObject* context) : shared_(std::make_shared<Shared>()) {
    shared_->context = context;
}

LatestWork::~LatestWork() {
    cancel();
    shared_->alive = false;
    std::unique_lock lock(shared_->mutex);
    shared_->allDone.wait(lock, [this] { return shared_->threads == 0; });
}

void LatestWork::cancel() {
    if (shared_->current) shared_->current->stopped = true;
    shared_->current.reset();
}

bool LatestWork::running() const {
    return shared_->current != nullptr;
}

int LatestWork::threadsAlive() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->threads;
}

void LatestWork::start(std::function<void(const Job&)> work) {
    cancel();
    auto token = std::make_shared<Token>();
    shared_->current = token;
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->threads;
    }
    // The thread touches only its own copies, the token's flag, the count under the mutex and
    // posts, which the context's thread checks against the current token before they run.
    std::thread([job = Job(shared_, token), work = std::move(work)] {
        work(job);
        std::lock_guard lock(job.shared_->mutex);
        --job.shared_->threads;
        job.shared_->allDone.notify_all();
    }).detach();
}

} // namespace zunel
