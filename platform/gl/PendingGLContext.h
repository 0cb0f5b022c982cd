#pragma once
// A GL context being made in the background: the display's first set-up (loading the driver)
// and the context's creation run as one task on a global queue, off the main thread, so that a
// screen can show before the driver is loaded. The finished context is current on no thread:
// whoever takes it makes it current where it draws.
//
// Any thread may ask; `onFinished` runs once on the main queue when the making has ended, with
// a context or without. Every wait is bounded.

#include "platform/foundation/Types.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace pf {

class GLContext;

class PendingGLContext {
public:
    // What makes the context: GLContext::create unless tests say otherwise.
    using Maker = std::function<std::shared_ptr<GLContext>(Error*)>;

    // Starts the making now.
    static std::shared_ptr<PendingGLContext> start(std::function<void()> onFinished = {}, Maker maker = {});

    // Waits at most `seconds` until no making runs in the process; whether none runs. A program
    // must not exit while the driver is being loaded: the exit's destructors would run beside
    // the driver's own static set-up on the worker (memory freed twice, or the loader's lock,
    // held by the worker, stopping the exit for good). Programs that end their dispatch queues
    // first (finishDispatchForExit) need not ask.
    static bool waitForAll(double seconds);

    // Whether the making has ended (without waiting).
    [[nodiscard]] bool isFinished() const;
    // Waits at most `seconds` for the making to end: the context, or nullptr with why in
    // `error` (the creation's own error, or that the wait ran out).
    std::shared_ptr<GLContext> wait(double seconds, Error* error = nullptr) const;

    // Public for make_shared only; use start().
    PendingGLContext() = default;

private:
    void finish(std::shared_ptr<GLContext> context, Error error);

    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    bool isFinished_ = false;
    std::shared_ptr<GLContext> context_;
    Error error_;
};

}  // namespace pf
