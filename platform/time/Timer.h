#pragma once
// A one-shot or repeating timer on a run loop, with its fire date on pf::Clock.
//
// Guarantees:
//  - The callback runs on the loop's thread, never before the fire date.
//  - A repeating timer that fires late fires once and then skips the missed fire dates
//    (next fire date = the first date on its original schedule after now): no bursts.
//  - The loop keeps the timer alive until it is invalidated; a one-shot timer invalidates
//    itself before its callback runs.
//  - invalidate() is thread-safe. Called on the loop's thread (the usual case, including
//    from the callback itself) the callback never runs again; from another thread, a call
//    the loop has already begun may still run once.
//  - invalidate() releases the callback, and with it whatever the callback captured.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace pf {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // Schedules on the calling thread's run loop (RunLoop::current()).
    static std::shared_ptr<Timer> scheduled(double intervalSeconds, bool repeats, Callback callback);
    static std::shared_ptr<Timer> scheduled(double intervalSeconds, bool repeats, Callback callback,
                                            const std::shared_ptr<RunLoop>& loop);

    void invalidate();
    bool isValid() const;
    double fireDate() const;
    // Moves the next fire date (for example, to postpone a repeating timer).
    void setFireDate(double secondsSince1970);
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

    // A quiet timer's firing does not count as work that may have changed the screen (the
    // loop's before-waiting observer) unless its callback calls RunLoop::noteScreenChanged():
    // a drawing timer that found nothing new to draw leaves the window asleep.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    bool isQuiet() const { return quiet_; }
    // A passive timer fires once the clock has reached its date, but an idle test loop on a
    // virtual clock never jumps the clock to it (RunLoop::runUntil): a far watch, such as the
    // end of the day, does not pull every waiting test a day ahead.
    void setPassive(bool passive) { passive_ = passive; }
    bool isPassive() const { return passive_; }

    // Used by RunLoop: the timer is due at `now`; advances or invalidates it and returns
    // whether the callback should run.
    bool prepareToFire(double now);
    void runCallback();
    // Order of timers due at the same date: creation order.
    unsigned long long sequence() const { return sequence_; }

    // Public for make_shared only: a timer made this way is on no loop; use scheduled().
    Timer(double intervalSeconds, bool repeats, Callback callback, double fireDate);

private:
    const double interval_;
    const bool repeats_;
    const unsigned long long sequence_;
    mutable std::mutex mutex_;
    Callback callback_;
    double fireDate_;
    bool valid_ = true;
    std::atomic<bool> quiet_{false};
    std::atomic<bool> passive_{false};
    std::weak_ptr<RunLoop> loop_;

    friend class RunLoop;
};

}  // namespace pf
