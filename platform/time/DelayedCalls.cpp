#include "platform/time/DelayedCalls.h"

#include "platform/time/Timer.h"

#include <algorithm>

namespace pf {

DelayedCalls::~DelayedCalls() { cancelAll(); }

void DelayedCalls::perform(const std::string& name, double seconds, std::function<void()> task) {
    std::weak_ptr<std::vector<Pending>> list = pending_;
    auto timer = Timer::scheduled(seconds, false, [list, task = std::move(task)](Timer& fired) {
        // Forget the call before it runs, so that it may schedule its name again; the timer (and
        // this callback with it) stays alive until the task has run.
        std::shared_ptr<Timer> keep = fired.shared_from_this();
        if (auto pending = list.lock()) {
            std::erase_if(*pending, [&fired](const Pending& p) { return p.timer.get() == &fired; });
        }
        task();
    });
    pending_->push_back({name, std::move(timer)});
}

void DelayedCalls::cancel(const std::string& name) {
    std::vector<Pending> dropped;
    std::erase_if(*pending_, [&](Pending& p) {
        if (p.name != name) return false;
        dropped.push_back(std::move(p));
        return true;
    });
    for (auto& p : dropped) p.timer->invalidate();
}

void DelayedCalls::cancelAll() {
    std::vector<Pending> dropped;
    dropped.swap(*pending_);
    for (auto& p : dropped) p.timer->invalidate();
}

bool DelayedCalls::isPending(const std::string& name) const {
    return std::any_of(pending_->begin(), pending_->end(), [&](const Pending& p) { return p.name == name; });
}

}  // namespace pf
