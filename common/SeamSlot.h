#pragma once
// One hook that a lower room calls and a higher room installs at start-up: the way a room
// reaches code above it without including it. The hook is copied out under the slot's lock
// and runs with no lock held, so it may install hooks or call back into the caller; a hook
// replaced goes after the lock is released.
//
// Threads: install and get from any thread; installing while a copy runs leaves that run
// on the old hook.

#include "platform/time/NoTurnMutex.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace qv {

template <typename Hook>
class SeamSlot {
public:
    void install(Hook hook) {
        {
            std::lock_guard guard(lock_);
            std::swap(hook_, hook);
        }
        // The old hook, and what it holds, goes here.
    }
    // The installed hook; an empty one while none is installed.
    Hook get() const {
        std::lock_guard guard(lock_);
        return hook_;
    }

private:
    mutable pf::NoTurnMutex lock_{"a seam slot's lock"};
    Hook hook_;
};

// The seam of an object a lower room holds but cannot make: the higher room installs how to
// make one and the one thing the lower room asks of it (stop it, empty it).
template <typename Object>
class HeldObjectSeam {
public:
    using Maker = std::function<std::shared_ptr<Object>()>;
    using Action = std::function<void(Object&)>;

    void install(Maker maker, Action action) {
        maker_.install(std::move(maker));
        action_.install(std::move(action));
    }
    // A new object; nothing while no maker is installed.
    std::shared_ptr<Object> make() const {
        const Maker maker = maker_.get();
        return maker ? maker() : nullptr;
    }
    void act(Object& object) const {
        if (const Action action = action_.get()) action(object);
    }

private:
    SeamSlot<Maker> maker_;
    SeamSlot<Action> action_;
};

}  // namespace qv
