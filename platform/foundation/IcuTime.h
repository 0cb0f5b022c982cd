#pragma once
// ICU time zones and calendars for the foundation's own sources only.

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <memory>
#include <string>

namespace pf::icutime {

// The named zone (empty = the device zone); GMT for an unknown name.
std::unique_ptr<icu::TimeZone> zone(const std::string& identifier);
// A Gregorian calendar in the named zone (empty = the device zone), this thread's own until its
// next call (the caller sets its time or fields before reading them); nullptr on failure.
icu::Calendar* calendar(const std::string& identifier);

inline double toUDate(double secondsSince1970) { return secondsSince1970 * 1000.0; }
inline double fromUDate(double milliseconds) { return milliseconds / 1000.0; }

}  // namespace pf::icutime
