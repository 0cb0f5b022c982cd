#include "platform/time/Timer.h"

#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace pf {

namespace {

// A repeating timer fires at most this often, so a zero interval cannot spin the loop.
constexpr double kShortestRepeatInterval = 0.0001;

unsigned long long nextSequence() {
    static std::atomic<unsigned long long> counter{0};
    return counter.fetch_add(1);
}

}  // namespace

Timer::Timer(double intervalSeconds, bool repeatsFlag, Callback callback, double fireDate)
    : interval_(repeatsFlag ? std::max(intervalSeconds, kShortestRepeatInterval) : std::max(intervalSeconds, 0.0)),
      repeats_(repeatsFlag),
      sequence_(nextSequence()),
      callback_(std::move(callback)),
      fireDate_(fireDate) {}

std::shared_ptr<Timer> Timer::scheduled(double intervalSeconds, bool repeats, Callback callback) {
    return scheduled(intervalSeconds, repeats, std::move(callback), RunLoop::current());
}

std::shared_ptr<Timer> Timer::scheduled(double intervalSeconds, bool repeats, Callback callback,
                                        const std::shared_ptr<RunLoop>& loop) {
    if (std::isnan(intervalSeconds)) {
        intervalSeconds = 0;  // an infinite interval stays: such a timer never fires
    }
    double fireDate = Clock::currentTime() + std::max(intervalSeconds, 0.0);
    auto timer = std::make_shared<Timer>(intervalSeconds, repeats, std::move(callback), fireDate);
    timer->loop_ = loop;
    loop->addTimer(timer);
    return timer;
}

void Timer::invalidate() {
    Callback released;
    {
        std::lock_guard lock(mutex_);
        valid_ = false;
        released = std::move(callback_);
        callback_ = nullptr;
    }
    // `released` is destroyed here, outside the lock: it may own objects that use the timer.
}

bool Timer::isValid() const {
    std::lock_guard lock(mutex_);
    return valid_;
}

double Timer::fireDate() const {
    std::lock_guard lock(mutex_);
    return fireDate_;
}

void Timer::setFireDate(double secondsSince1970) {
    {
        std::lock_guard lock(mutex_);
        fireDate_ = secondsSince1970;
    }
    if (auto loop = loop_.lock()) {
        loop->wakeUp();
    }
}

bool Timer::prepareToFire(double now) {
    std::lock_guard lock(mutex_);
    if (!valid_ || fireDate_ > now) {
        return false;
    }
    if (!repeats_) {
        valid_ = false;
        return true;
    }
    // Skip the fire dates that were missed: one late fire, then back on the schedule.
    double missed = std::floor((now - fireDate_) / interval_) + 1;
    fireDate_ += missed * interval_;
    if (fireDate_ <= now) {
        fireDate_ = now + interval_;
    }
    return true;
}

void Timer::runCallback() {
    Callback callback;
    {
        std::lock_guard lock(mutex_);
        callback = callback_;  // a copy: the callback may invalidate the timer
    }
    if (callback) {
        callback(*this);
    }
    if (!repeats_) {
        invalidate();
    }
}

}  // namespace pf
