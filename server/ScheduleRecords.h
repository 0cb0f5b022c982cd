#pragma once
// The schedule family: events of the calendar, each under a day and half-day of the user's.
//   POST   /SCHEDULE/yyyy/MM/dd/AM|PM          a new event (root "CalendarEventInfo") under a new key
//   PUT    /SCHEDULE/yyyy/MM/dd/AM|PM/<key>    replaces it, moving it to the day and half-day of
//                                              its body's start (else to the path's; 404 unknown key)
//   DELETE /SCHEDULE/yyyy/MM/dd/AM|PM/<key>    removes it (404 unknown key)
//   GET    /SCHEDULE/yyyy/MM                   one "Day" per day holding events: the day's number,
//                                              then "AM" and "PM" children for its half-days
//   GET    /SCHEDULE/yyyy/MM/dd                one "Event" per event: "isowner", "owner",
//                                              "ownername", "author", "authorname" (and
//                                              "sharerangedetail" for range 1), the stored
//                                              children, "keyid"
// Events are kept per company (keys unique in it) and shared by range: 0 the owner only, 1 the
// members of the share folders "shareTarget1" to "shareTarget3" name, 2 the whole company; the
// reads list only what the caller sees, and an unseen key is 404. A user who is not the owner
// may change an event only when its "editpermission" is 1 and the change keeps its range,
// targets and permission (else 403 AccessDenied); only the owner deletes it (else 403).
// A body that is not XML or has another root is 400 InvalidArgument. Each write is noted in
// the activity log with Type "schedule" and act "add", "mod" or "del". Thread-safe.

#include <optional>
#include <string>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/RecordShelf.h"
#include "server/ServiceContext.h"
#include "server/WirePaths.h"

namespace qvserver {

class ScheduleRecords {
public:
    static constexpr std::string_view kRoot = "/SCHEDULE";

    explicit ScheduleRecords(ServiceContext& context)
        : context_(context), shelf_("E", RecordShelf::Scope::company) {}

    // An event of a user's put straight in (demo data): `place` is "yyyy/MM/dd/AM" or "…/PM",
    // `body` the event's XML. Nothing for a body that is not an event.
    std::optional<std::string> seed(const std::string& companyId, const std::string& owner, const std::string& place,
                                    const std::string& body);

    // False when the path is not of this family.
    bool handle(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);

private:
    void write(const HttpRequest& request, const std::vector<std::string>& parts, const WirePaths& paths,
               HttpResponse& response);
    void change(const std::string& key, const std::string& place, const RecordXml::Children& children,
                const WirePaths& paths, HttpResponse& response);
    void remove(const std::string& key, const WirePaths& paths, HttpResponse& response);
    void month(const std::string& monthPlace, const WirePaths& paths, HttpResponse& response);
    void day(const std::string& dayPlace, const WirePaths& paths, HttpResponse& response);

    ServiceContext& context_;
    RecordShelf shelf_;
};

}  // namespace qvserver
