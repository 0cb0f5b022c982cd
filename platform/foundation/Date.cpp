/*
 * Takes the time from Clock, keeping that dependency out of Date.h.
 */
#include "platform/foundation/Date.h"

#include "platform/time/Clock.h"

namespace pf {

Date Date::now() { return Date(Clock::currentTime()); }

}  // namespace pf
