#pragma once
// A mutex whose holder may not turn a run loop (LoopTurnBan): the lock of state that timers and
// posted tasks on the main thread read. Holding it across a nested run-loop turn would let such
// a task ask for it on the thread that holds it; debug and test builds stop at that turn.
// Everything else is the wrapped mutex's: lock_guard, unique_lock and scoped_lock take it.
//
// Threads: as the wrapped mutex; it must be unlocked by the thread that locked it.

#include "platform/time/LoopTurnBan.h"

#include <mutex>

namespace pf {

template <class Mutex>
class BasicNoTurnMutex {
public:
    // `name` names the lock in the message of a forbidden turn; it must outlive the mutex.
    explicit BasicNoTurnMutex(const char* name = "a no-turn lock") : name_(name) {}
    BasicNoTurnMutex(const BasicNoTurnMutex&) = delete;
    BasicNoTurnMutex& operator=(const BasicNoTurnMutex&) = delete;

    void lock() {
        mutex_.lock();
        LoopTurnBan::enter(name_);
    }
    bool try_lock() {
        if (!mutex_.try_lock()) return false;
        LoopTurnBan::enter(name_);
        return true;
    }
    void unlock() {
        LoopTurnBan::leave();
        mutex_.unlock();
    }

private:
    const char* name_;
    Mutex mutex_;
};

using NoTurnMutex = BasicNoTurnMutex<std::mutex>;
using NoTurnRecursiveMutex = BasicNoTurnMutex<std::recursive_mutex>;

}  // namespace pf
