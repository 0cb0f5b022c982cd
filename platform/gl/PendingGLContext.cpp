/*
 * Makes a GL context on a worker queue and lets other threads poll for it or wait for it with a
 * limit. start counts the task in a process-wide counter, and the worker then publishes the
 * context and error through finish under the object's mutex, which wait and isFinished take to
 * read them. waitForAll watches the counter alone, so it needs no particular object.
 */
#include "platform/gl/PendingGLContext.h"

#include "platform/gl/GLContext.h"
#include "platform/time/DispatchQueue.h"

#include <chrono>

namespace pf {

namespace {

// The makings running now, process-wide. Leaked on purpose: a program's end may still ask.
struct Makings {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

Makings& makings() {
    static auto* instance = new Makings;
    return *instance;
}

void makingStarted() {
    const std::lock_guard lock(makings().mutex);
    ++makings().running;
}

void makingEnded() {
    Makings& all = makings();
    {
        const std::lock_guard lock(all.mutex);
        --all.running;
    }
    all.ended.notify_all();
}

}  // namespace

std::shared_ptr<PendingGLContext> PendingGLContext::start(std::function<void()> onFinished, Maker maker) {
    auto pending = std::make_shared<PendingGLContext>();
    if (!maker) maker = [](Error* error) { return GLContext::create(error); };
    // Counted on the caller's thread, before the task is queued: otherwise a waitForAll right
    // after start could find 0 running while the task still waits its turn.
    makingStarted();
    DispatchQueue::global(QueuePriority::high)->async([pending, onFinished = std::move(onFinished),
                                                       maker = std::move(maker)]() mutable {
        Error error;
        auto context = maker(&error);
        pending->finish(std::move(context), std::move(error));
        if (onFinished) DispatchQueue::main()->async(std::move(onFinished));
        // Comes after the result is published and the callback queued, so waitForAll cannot report
        // the end before both; the callback itself may still be waiting to run.
        makingEnded();
    });
    return pending;
}

void PendingGLContext::finish(std::shared_ptr<GLContext> context, Error error) {
    {
        const std::lock_guard lock(mutex_);
        context_ = std::move(context);
        error_ = std::move(error);
        isFinished_ = true;
    }
    finished_.notify_all();
}

bool PendingGLContext::isFinished() const {
    const std::lock_guard lock(mutex_);
    return isFinished_;
}

std::shared_ptr<GLContext> PendingGLContext::wait(double seconds, Error* error) const {
    std::unique_lock lock(mutex_);
    const bool ended = finished_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return isFinished_; });
    if (!ended) {
        if (error) *error = Error{GLContext::kErrorDomain, 2, "the GL context was not made in time", nullptr};
        return nullptr;
    }
    if (!context_ && error) *error = error_;
    return context_;
}

bool PendingGLContext::waitForAll(double seconds) {
    Makings& all = makings();
    std::unique_lock lock(all.mutex);
    return all.ended.wait_for(lock, std::chrono::duration<double>(seconds), [&all] { return all.running == 0; });
}

}  // namespace pf
