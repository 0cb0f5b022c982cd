#pragma once
// What makes the application post kApplicationSignificantTimeChangeNotification: pf::Clock
// reaching the next local midnight (a passive timer on the main loop, armed again after each
// firing) or the device time zone changing. Main thread only; a zone change posted on another
// thread is handed to the main loop. Stopped by destruction.

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>

namespace pf {

class Timer;

class SignificantTimeWatch : public std::enable_shared_from_this<SignificantTimeWatch> {
public:
    using Post = std::function<void()>;

    // `post` runs on the main thread at each significant change.
    static std::shared_ptr<SignificantTimeWatch> start(Post post);
    ~SignificantTimeWatch();
    SignificantTimeWatch(const SignificantTimeWatch&) = delete;
    SignificantTimeWatch& operator=(const SignificantTimeWatch&) = delete;

    // The clock time (seconds since 1970) of the next local midnight the watch waits for.
    double nextMidnight() const { return nextMidnight_; }

private:
    explicit SignificantTimeWatch(Post post) : post_(std::move(post)) {}
    void arm();
    void changed();

    Post post_;
    std::shared_ptr<Timer> timer_;
    ScopedObserver zoneObserver_;
    double nextMidnight_ = 0;
};

}  // namespace pf
