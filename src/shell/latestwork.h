#pragma once

#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace zunel {

// Runs work on worker threads, the latest only: starting work tells the running one to stop and
// nothing it posts is delivered any more, so an answer the user no longer waits for is never
// shown. What the work posts runs in the thread of the context object, from its event loop; the
// context must outlive this object (an owner holding it as a member does).
class LatestWork {
    struct Shared;
    struct Token;

public:
    // One piece of work as its worker sees it.
    class Job {
    public:
        // True once newer work started or the owner went: the work should end soon.
        bool stopped() const;
        // Runs f on the context's thread unless the work was stopped by then.
        void post(std::function<void()> f) const;
        // As post; the work counts as done once f ran (running() turns false before f is called).
        void finish(std::function<void()> f) const;

    private:
        friend class LatestWork;
        Job(std::shared_ptr<Shared> shared, std::shared_ptr<Token> token)
            : shared_(std::move(shared)), token_(std::move(token)) {}
        std::shared_ptr<Shared> shared_;
        std::shared_ptr<Token> token_;
    };

    explicit LatestWork(QObject* context);
    // Stops the running work and waits for its thread.
    ~LatestWork();
    LatestWork(const LatestWork&) = delete;
    LatestWork& operator=(const LatestWork&) = delete;

    // Stops the running work and runs work(job) on a new thread. The work catches what it throws.
    void start(std::function<void(const Job&)> work);
    // Stops the running work; nothing more of it is delivered.
    void cancel();
    // Work started and not yet finished nor stopped.
    bool running() const;
    // Worker threads still winding down, the running one included (for tests).
    int threadsAlive() const;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace zunel
