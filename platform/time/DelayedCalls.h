#pragma once
// Named calls an object schedules on itself for later (the platform's perform-after-delay and
// cancel-previous-perform): each runs once on the run loop it was scheduled from, after its
// delay on pf::Clock, unless cancelled first. Cancelling or destroying the set drops every
// pending call of that name (or all), and what they captured.
// Thread rules: use a set from one thread (the owner's, normally the main thread).

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class Timer;

class DelayedCalls {
public:
    DelayedCalls() = default;
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    // Schedules `task` after `seconds`; earlier calls of the same name stay scheduled.
    void perform(const std::string& name, double seconds, std::function<void()> task);
    void cancel(const std::string& name);
    void cancelAll();
    [[nodiscard]] bool isPending(const std::string& name) const;

private:
    struct Pending {
        std::string name;
        std::shared_ptr<Timer> timer;
    };
    std::shared_ptr<std::vector<Pending>> pending_ = std::make_shared<std::vector<Pending>>();
};

}  // namespace pf
