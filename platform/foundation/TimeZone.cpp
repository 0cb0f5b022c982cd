/*
 * Holds one process-wide zone identifier behind a mutex, taken from the host when first needed,
 * and turns identifiers into ICU zones, calendars and GMT offsets. Setting and resetting follow
 * one order: note the old identifier, change it under the lock, release the lock, then compare and
 * notify. Zone lookups read an empty identifier as the current default and an unknown one as GMT,
 * while setting refuses an unknown one.
 */
#include "platform/foundation/TimeZone.h"

#include "platform/foundation/IcuText.h"
#include "platform/foundation/IcuTime.h"
#include "platform/foundation/NotificationCenter.h"

#include <unicode/gregocal.h>

#include <mutex>
#include <optional>

namespace pf {
namespace {

std::mutex zoneLock;
std::optional<std::string> chosenZone;

std::string systemZone() {
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host) host->getID(id);
    std::string name = icutext::toUtf8(id);
    return name.empty() || name == "Etc/Unknown" ? "GMT" : name;
}

// ICU answers an unrecognised identifier with its unknown zone, which behaves as GMT, and not with
// null. Comparing with that zone is what tells a misspelt name from a real "GMT".
std::unique_ptr<icu::TimeZone> knownZone(const std::string& identifier) {
    std::unique_ptr<icu::TimeZone> found(icu::TimeZone::createTimeZone(icutext::toUnicode(identifier)));
    if (!found || *found == icu::TimeZone::getUnknown()) return nullptr;
    return found;
}

}  // namespace

namespace icutime {

std::unique_ptr<icu::TimeZone> zone(const std::string& identifier) {
    auto found = knownZone(identifier.empty() ? TimeZone::defaultIdentifier() : identifier);
    if (found) return found;
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone());
}

// The calendar stays owned by the calling thread's cache: callers must not delete it, and a later
// call on that thread for another zone destroys it.
icu::Calendar* calendar(const std::string& identifier) {
    // Making a calendar looks its zone and the locale's week rules up again: a thread keeps the
    // last one it made, which every call sets whole before it reads it.
    struct Kept {
        std::string zone;
        std::unique_ptr<icu::Calendar> calendar;
    };
    thread_local Kept kept;
    std::string wanted = identifier.empty() ? TimeZone::defaultIdentifier() : identifier;
    if (!kept.calendar || kept.zone != wanted) {
        UErrorCode status = U_ZERO_ERROR;
        // The calendar adopts the released zone. On failure the cached calendar and its name stay
        // as they were.
        auto made = std::make_unique<icu::GregorianCalendar>(zone(wanted).release(), status);
        if (U_FAILURE(status)) return nullptr;
        kept = Kept{std::move(wanted), std::move(made)};
    }
    return kept.calendar.get();
}

}  // namespace icutime

std::string TimeZone::defaultIdentifier() {
    std::lock_guard guard(zoneLock);
    if (!chosenZone) chosenZone = systemZone();
    return *chosenZone;
}

namespace {

// Outside the zone lock: observers read the new zone.
void postZoneChange(const std::string& before) {
    if (TimeZone::defaultIdentifier() == before) return;
    NotificationCenter::defaultCenter().post(std::string(kSystemTimeZoneDidChangeNotification));
}

}  // namespace

bool TimeZone::setDefault(const std::string& identifier) {
    if (!isKnown(identifier)) return false;
    const std::string before = defaultIdentifier();
    {
        std::lock_guard guard(zoneLock);
        chosenZone = identifier;
    }
    postZoneChange(before);
    return true;
}

void TimeZone::resetDefault() {
    const std::string before = defaultIdentifier();
    {
        std::lock_guard guard(zoneLock);
        // Left empty so that the next defaultIdentifier(), which postZoneChange calls at once,
        // asks the host again.
        chosenZone.reset();
    }
    postZoneChange(before);
}

bool TimeZone::isKnown(const std::string& identifier) { return knownZone(identifier) != nullptr; }

int TimeZone::secondsFromGMT(const std::string& identifier, double secondsSince1970) {
    auto found = icutime::zone(identifier);
    int32_t raw = 0;
    int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false marks the time as GMT, not local. Offsets come in milliseconds: New York in summer
    // gives -18000000 + 3600000, so -14400 seconds.
    found->getOffset(icutime::toUDate(secondsSince1970), false, raw, daylight, status);
    return U_SUCCESS(status) ? (raw + daylight) / 1000 : 0;
}

}  // namespace pf
