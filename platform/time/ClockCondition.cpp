#include "platform/time/ClockCondition.h"

#include "platform/time/Clock.h"
#include "platform/time/Thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pf {

using SteadyTime = std::chrono::steady_clock::time_point;

struct ClockCondition::State {
    explicit State(std::mutex& m) : guarded(&m) {}
    std::mutex* guarded;
    std::condition_variable_any cv;
    std::mutex lifeMutex;  // held while waking, so the guarded mutex outlives the wake-up
    bool alive = true;
};

namespace {

// Every live condition, so that a change of time can wake all waiters. Leaked on purpose.
struct Waiters {
    std::mutex mutex;
    std::vector<std::shared_ptr<ClockCondition::State>> states;
    struct Sleeper {
        std::thread::id id;
        std::string name;  // pf::Thread::currentName() of the sleeping thread
        double deadline;   // on the clock
    };
    std::vector<Sleeper> sleepers;  // threads inside a wait with a finite deadline
    std::condition_variable sleepersChanged;
};

Waiters& waiters() {
    static auto* instance = new Waiters;
    return *instance;
}

// Keeps real waits inside the range of steady_clock (about three years).
constexpr double kLongestRealWaitSeconds = 1e8;

SteadyTime steadyAfter(double seconds) {
    seconds = std::clamp(seconds, 0.0, kLongestRealWaitSeconds);
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

std::optional<SteadyTime> earlier(std::optional<SteadyTime> a, std::optional<SteadyTime> b) {
    if (!a) {
        return b;
    }
    if (!b) {
        return a;
    }
    return std::min(*a, *b);
}

}  // namespace

// Defined here, beside the list of waiters it wakes.
void Clock::notifyTimeChanged() {
    std::vector<std::shared_ptr<ClockCondition::State>> states;
    {
        std::lock_guard lock(waiters().mutex);
        states = waiters().states;
    }
    for (const auto& state : states) {
        std::lock_guard life(state->lifeMutex);
        if (!state->alive) {
            continue;
        }
        // Taking the guarded mutex orders this wake-up after any waiter's check of the time.
        { std::lock_guard guarded(*state->guarded); }
        state->cv.notify_all();
    }
}

ClockCondition::ClockCondition(std::mutex& guarded) : state_(std::make_shared<State>(guarded)) {
    std::lock_guard lock(waiters().mutex);
    waiters().states.push_back(state_);
}

ClockCondition::~ClockCondition() {
    {
        std::lock_guard lock(waiters().mutex);
        auto& states = waiters().states;
        states.erase(std::remove(states.begin(), states.end(), state_), states.end());
    }
    std::lock_guard life(state_->lifeMutex);
    state_->alive = false;
}

void ClockCondition::notifyAll() {
    state_->cv.notify_all();
}

void ClockCondition::notifyOne() {
    state_->cv.notify_one();
}

namespace {

// Marks the calling thread as asleep on the clock for the length of a wait with a deadline.
class SleeperMark {
public:
    explicit SleeperMark(double deadline) : marked_(std::isfinite(deadline)) {
        if (marked_) {
            std::string name = Thread::currentName();
            std::lock_guard lock(waiters().mutex);
            waiters().sleepers.push_back({std::this_thread::get_id(), std::move(name), deadline});
            waiters().sleepersChanged.notify_all();
        }
    }
    ~SleeperMark() {
        if (marked_) {
            std::lock_guard lock(waiters().mutex);
            auto& sleepers = waiters().sleepers;
            const auto self = std::this_thread::get_id();
            sleepers.erase(std::find_if(sleepers.begin(), sleepers.end(), [self](const auto& s) { return s.id == self; }));
        }
    }
    SleeperMark(const SleeperMark&) = delete;
    SleeperMark& operator=(const SleeperMark&) = delete;

private:
    bool marked_;
};

bool waitLoop(ClockCondition::State& state, std::unique_lock<std::mutex>& lock, double deadline,
              std::optional<SteadyTime> realEnd, const std::function<bool()>& ready, std::stop_token stop) {
    // Marked before the first look at the clock: whoever sees the mark and then moves the
    // clock is sure to be seen by this wait.
    SleeperMark mark(deadline);
    for (;;) {
        if (ready()) {
            return true;
        }
        if (stop.stop_requested()) {
            return false;
        }
        auto clock = Clock::current();
        if (clock->now() >= deadline) {
            return false;
        }
        if (realEnd && std::chrono::steady_clock::now() >= *realEnd) {
            return false;
        }
        std::optional<SteadyTime> wakeAt = realEnd;
        if (auto realSeconds = clock->realSecondsUntil(deadline)) {
            wakeAt = earlier(wakeAt, steadyAfter(*realSeconds));
        }
        auto woken = [&] { return ready() || clock->now() >= deadline || Clock::current() != clock; };
        if (wakeAt) {
            state.cv.wait_until(lock, stop, *wakeAt, woken);
        } else {
            state.cv.wait(lock, stop, woken);
        }
    }
}

}  // namespace

bool ClockCondition::waitUntil(std::unique_lock<std::mutex>& lock, double deadline,
                               const std::function<bool()>& ready, std::stop_token stop) {
    return waitLoop(*state_, lock, deadline, std::nullopt, ready, std::move(stop));
}

bool ClockCondition::waitUntil(std::unique_lock<std::mutex>& lock, double deadline, double realSecondsLimit,
                               const std::function<bool()>& ready, std::stop_token stop) {
    return waitLoop(*state_, lock, deadline, steadyAfter(realSecondsLimit), ready, std::move(stop));
}

bool ClockCondition::waitFor(std::unique_lock<std::mutex>& lock, double seconds,
                             const std::function<bool()>& ready, std::stop_token stop) {
    return waitUntil(lock, Clock::currentTime() + seconds, ready, std::move(stop));
}

bool ClockCondition::wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                          std::stop_token stop) {
    return waitUntil(lock, std::numeric_limits<double>::infinity(), ready, std::move(stop));
}

namespace {

std::size_t otherSleepers(const std::vector<Waiters::Sleeper>& sleepers) {
    auto self = std::this_thread::get_id();
    return static_cast<std::size_t>(
        std::count_if(sleepers.begin(), sleepers.end(), [self](const auto& s) { return s.id != self; }));
}

}  // namespace

std::size_t ClockCondition::sleepingThreadCount() {
    std::lock_guard lock(waiters().mutex);
    return otherSleepers(waiters().sleepers);
}

bool ClockCondition::waitForSleepingThreads(std::size_t count, double realTimeoutSeconds) {
    std::unique_lock lock(waiters().mutex);
    return waiters().sleepersChanged.wait_until(lock, steadyAfter(realTimeoutSeconds),
                                                [&] { return otherSleepers(waiters().sleepers) >= count; });
}

bool ClockCondition::waitForSleepingThread(std::string_view name, double realTimeoutSeconds) {
    const auto clock = Clock::current();
    std::unique_lock lock(waiters().mutex);
    return waiters().sleepersChanged.wait_until(lock, steadyAfter(realTimeoutSeconds), [&] {
        const auto& sleepers = waiters().sleepers;
        // One whose deadline the clock has reached is waking up, though not yet running.
        return std::any_of(sleepers.begin(), sleepers.end(),
                           [&](const auto& s) { return s.name == name && clock->now() < s.deadline; });
    });
}

}  // namespace pf
