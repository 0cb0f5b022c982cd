/*
 * Two threads pass one plan back and forth. A turn on the main thread runs rounds of GLib's
 * prepare, query, check and dispatch, then gives the watcher the descriptors and time-out of its
 * last round. The watcher sleeps in poll on them and posts the next turn, which makes the next
 * plan. The handles from acquire own the watcher and a weak pointer finds it, so turns do nothing
 * once the last handle is gone.
 */
#include "platform/web/GLibLoopPump.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/MainThreadCheck.h"

#include <glib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pf {

namespace {

// Rounds of dispatching in one turn; more ready work waits for the next turn, so that the
// main loop's own tasks and drawing keep their share.
constexpr int kMaxRoundsPerTurn = 4;
// The watcher's longest poll: a turn is posted at least this often while the pump runs.
constexpr int kLongestWaitMs = 1000;

struct Plan {
    std::vector<GPollFD> descriptors;
    int timeoutMs = -1;
};

bool turning = false;  // main thread only: a turn is dispatching (a nested run meets it)

}  // namespace

namespace {

class Watcher {
public:
    Watcher() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {}
    // The thread can be asleep in two places: the condition variable wakes it from nextPlan, the
    // eventfd from poll. The descriptor is closed after the join because the thread polls it until
    // then.
    ~Watcher() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_one();
        signalWake();
        thread_.join();
        close(wake_);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Replaces a plan the watcher has not taken yet, so it always polls for the newest one.
    void give(Plan plan) {
        {
            std::lock_guard lock(mutex_);
            plan_ = std::move(plan);
        }
        changed_.notify_one();
    }

private:
    void signalWake() const {
        const uint64_t one = 1;
        (void)!write(wake_, &one, sizeof one);
    }

    std::optional<Plan> nextPlan() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(kLongestWaitMs), [this] { return stopping_ || plan_; });
        if (stopping_) return std::nullopt;
        std::optional<Plan> plan = std::move(plan_);
        // Moving out of an optional leaves it engaged; without the reset the next wait would end
        // at once on an emptied plan.
        plan_.reset();
        // With no plan in time, an empty one with time-out 0 makes run() post a turn anyway, so a
        // turn that gave no plan does not stop the cycle.
        return plan ? plan : Plan{{}, 0};
    }

    void run() {
        while (const auto plan = nextPlan()) {
            std::vector<pollfd> descriptors;
            for (const GPollFD& descriptor : plan->descriptors) {
                descriptors.push_back({descriptor.fd, static_cast<short>(descriptor.events), 0});
            }
            descriptors.push_back({wake_, POLLIN, 0});
            // A negative time-out means GLib has no timer due. So -1 and 5000 both wait 1000 ms,
            // while 16 waits 16.
            const int timeout = plan->timeoutMs < 0 ? kLongestWaitMs : std::min(plan->timeoutMs, kLongestWaitMs);
            (void)poll(descriptors.data(), descriptors.size(), timeout);
            uint64_t drained = 0;
            (void)!read(wake_, &drained, sizeof drained);
            RunLoop::main()->post([] { GLibLoopPump::turnNow(); });
        }
    }

    const int wake_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Plan> plan_;
    bool stopping_ = false;
    // Declared last so that it starts after the members run() uses are built.
    std::thread thread_;
};

std::weak_ptr<Watcher>& runningWatcher() {
    static std::weak_ptr<Watcher> watcher;
    return watcher;
}

// One prepare, query, check and dispatch of the context; true when something was dispatched.
bool dispatchRound(GMainContext* context, Plan& plan) {
    gint priority = 0;
    (void)g_main_context_prepare(context, &priority);
    gint timeout = -1;
    plan.descriptors.resize(std::max<size_t>(plan.descriptors.size(), 16));
    gint count = 0;
    // Query returns the number of descriptors it needs, even beyond the room given: with room for
    // 16 and 20 needed, the vector grows to 20 and the query runs again.
    while ((count = g_main_context_query(context, priority, &timeout, plan.descriptors.data(),
                                         static_cast<gint>(plan.descriptors.size()))) >
           static_cast<gint>(plan.descriptors.size())) {
        plan.descriptors.resize(static_cast<size_t>(count));
    }
    plan.descriptors.resize(static_cast<size_t>(count));
    plan.timeoutMs = timeout;
    // g_poll writes its results into this copy; the plan keeps the descriptors as the query gave
    // them.
    std::vector<GPollFD> polled = plan.descriptors;
    if (!polled.empty()) (void)g_poll(polled.data(), static_cast<guint>(polled.size()), 0);
    if (!g_main_context_check(context, priority, polled.data(), static_cast<gint>(polled.size()))) return false;
    g_main_context_dispatch(context);
    return true;
}

}  // namespace

std::shared_ptr<void> GLibLoopPump::acquire() {
    PF_REQUIRE_MAIN_THREAD();
    auto watcher = runningWatcher().lock();
    if (!watcher) {
        watcher = std::make_shared<Watcher>();
        runningWatcher() = watcher;
        RunLoop::main()->post([] { turnNow(); });
    }
    return watcher;
}

void GLibLoopPump::turnNow() {
    PF_REQUIRE_MAIN_THREAD();
    // The strong pointer keeps the watcher alive through the turn, even if a callback drops the
    // last handle.
    const auto watcher = runningWatcher().lock();
    if (!watcher || turning) return;
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return;
    turning = true;
    Plan plan;
    bool more = false;
    for (int round = 0; round < kMaxRoundsPerTurn && (more = dispatchRound(context, plan)); ++round) {
    }
    turning = false;
    g_main_context_release(context);
    // When the fourth round still dispatched, more work may be ready and the plan predates that
    // dispatch, so the watcher is told not to wait. A round that dispatched nothing leaves GLib's
    // own time-out in place.
    if (more) plan.timeoutMs = 0;
    watcher->give(std::move(plan));
}

}  // namespace pf
