#include "platform/gl/PendingGLContext.h"

#include "platform/gl/GLContext.h"
#include "platform/time/DispatchQueue.h"

#include <chrono>

namespace pf {

std::shared_ptr<PendingGLContext> PendingGLContext::start(std::function<void()> onFinished, Maker maker) {
    auto pending = std::make_shared<PendingGLContext>();
    if (!maker) maker = [](Error* error) { return GLContext::create(error); };
    DispatchQueue::global(QueuePriority::high)->async([pending, onFinished = std::move(onFinished),
                                                       maker = std::move(maker)]() mutable {
        Error error;
        auto context = maker(&error);
        pending->finish(std::move(context), std::move(error));
        if (onFinished) DispatchQueue::main()->async(std::move(onFinished));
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

}  // namespace pf
