#pragma once
// The schedule operations of the storage facade: one event written to the server, a month's
// morning and afternoon marks, and a day's events. Synchronous on the caller's thread, no
// alert, no lock; the facade offers them as its own.
//
// Paths: an event lives at "/SCHEDULE/<yyyy>/<MM>/<dd>/AM|PM/<key>"; a month is read at
// "/SCHEDULE/<yyyy>/<MM>", a day at "/SCHEDULE/<yyyy>/<MM>/<dd>" (the suffix the caller gives).
// Readers return a failed read's result as the transport gave it (a server error stays 19),
// give 2 for an answer that is not XML; the lists are never emptied by them.

#include "storage/schedule/CalendarEventInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class ScheduleOperations {
public:
    ScheduleOperations() = delete;

    using EventList = std::vector<std::shared_ptr<CalendarEventInfo>>;
    using DayFlags = std::array<bool, 31>;

    static constexpr std::string_view kScheduleRoot = "/SCHEDULE";
    static constexpr std::string_view kScheduleAppType = "schedule";

    // New events go with POST to the day and half-day, changed ones with PUT to their key
    // (2 without a request when a changed event has no usable key). The substitute is
    // renamed "SubstitutionInfo" and each companion "UserInfo", and they keep those names.
    [[nodiscard]] static int64_t uploadCalendarEvent(CalendarEventInfo& event, int64_t year, int64_t month,
                                                     int64_t day, bool ampmFlag, bool newFlag);
    // The body uploadCalendarEvent sends: the event's element, "SubstitutionInfo" when there
    // is a substitute, then "Companion" (always) with one "UserInfo" per companion.
    static std::unique_ptr<XmlDocument> eventDocument(CalendarEventInfo& event);
    // Where a stored event lives, for its deletion: its start day, "PM" only for a timed event
    // beginning at 12 or later, and its key escaped as one segment. Nothing when the key is
    // absent, empty, "." or "..": such a path would name the whole half-day.
    static std::optional<std::string> storedEventPath(const CalendarEventInfo& event);

    // All 62 flags cleared first; suffix "/<yyyy>/<MM>".
    [[nodiscard]] static int64_t getEventSummary(const std::string& suffix, DayFlags& morningEvent,
                                                 DayFlags& afternoonEvent);
    // The marks of a month answer: each "Day" of 1 to 31 sets its two flags from its "AM" and
    // "PM" children (a later one for the same day wins); other day numbers change nothing.
    // 2 when the query fails.
    [[nodiscard]] static int64_t readEventSummary(const XmlDocument& answer, const std::string& namespaceUri,
                                                  DayFlags& morningEvent, DayFlags& afternoonEvent);

    // The day's events appended to the list; suffix "/<yyyy>/<MM>/<dd>".
    [[nodiscard]] static int64_t getEventInfo(const std::string& suffix, EventList& eventList);
    // The events of a day answer, with their substitute (three empty texts without one) and
    // companions. 2 when the query fails.
    [[nodiscard]] static int64_t readEventList(const XmlDocument& answer, const std::string& namespaceUri,
                                               EventList& eventList);
};

}  // namespace qv
