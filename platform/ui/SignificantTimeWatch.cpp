/*
 * Waits for the next local midnight and listens for time zone changes, and sends both to
 * changed(), which sets a fresh timer and then calls the callback. Timer and observer hold the
 * watch weakly, so dropping the last outside reference ends it.
 */
#include "platform/ui/SignificantTimeWatch.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/time/RunLoop.h"
#include "platform/time/Timer.h"

namespace pf {

std::shared_ptr<SignificantTimeWatch> SignificantTimeWatch::start(Post post) {
    // The constructor is private, which rules out make_shared; arm() needs the shared owner to
    // exist already for weak_from_this.
    std::shared_ptr<SignificantTimeWatch> watch(new SignificantTimeWatch(std::move(post)));
    auto& center = NotificationCenter::defaultCenter();
    std::weak_ptr<SignificantTimeWatch> weak = watch;
    watch->zoneObserver_ = ScopedObserver(
        center, center.addObserver(std::string(kSystemTimeZoneDidChangeNotification), [weak](const Notification&) {
            // The weak reference is locked when the main loop runs this, so a watch destroyed in
            // the meantime is skipped.
            const auto onMain = [weak] {
                if (auto alive = weak.lock()) alive->changed();
            };
            if (RunLoop::isMainThread()) {
                onMain();
            } else {
                RunLoop::main()->post(onMain);
            }
        }));
    watch->arm();
    return watch;
}

SignificantTimeWatch::~SignificantTimeWatch() {
    if (timer_) timer_->invalidate();
}

void SignificantTimeWatch::arm() {
    if (timer_) timer_->invalidate();
    const Calendar calendar;
    const Date now = Date::now();
    // Calendar days are used because a day with a clock change does not last 24 hours.
    nextMidnight_ = calendar.addingDays(calendar.startOfDay(now), 1).secondsSince1970;
    std::weak_ptr<SignificantTimeWatch> weak = weak_from_this();
    timer_ = Timer::scheduled(
        nextMidnight_ - now.secondsSince1970, false,
        [weak](Timer&) {
            if (auto alive = weak.lock()) alive->changed();
        },
        RunLoop::main());
    timer_->setPassive(true);
}

void SignificantTimeWatch::changed() {
    // Armed first, so the callback already sees the new nextMidnight().
    arm();
    if (post_) post_();
}

}  // namespace pf
