/*
 * Serves calendar events over HTTP, keeping them in one RecordShelf where each record's place is a
 * string such as "2024/03/05/AM". handle() splits the path and sends reads to month() and day(),
 * which select by place prefix, and changes to write(), which checks the path and body before
 * adding, changing or removing. Reads, changes and removals of stored events pass the same
 * visibility test, fed with the departments looked up once per request. A successful write also
 * leaves a note in the activity log, after the shelf has accepted it.
 */
#include "server/ScheduleRecords.h"

#include <cstdio>
#include <map>

#include "server/ErrorAnswers.h"
#include "server/SharedRecords.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace {

// The root element a body must have, both in seed() and in a POST or PUT.
constexpr std::string_view kEventRoot = "CalendarEventInfo";
// One list for the visibility test, the owner-field check and the server's own children in day(),
// so that these agree on which elements name share targets.
constexpr std::string_view kScheduleTargets[] = {"shareTarget1", "shareTarget2", "shareTarget3"};

// "yyyy/MM[/dd]" from the path's parts, the numbers checked; empty when they are not a date.
std::string datePlace(const std::vector<std::string>& parts, std::size_t count) {
    if (parts.size() < count) return {};
    const auto year = wire::parseInteger(parts[0]);
    const auto month = wire::parseInteger(parts[1]);
    if (!year || *year < 1 || *year > 9999 || !month || *month < 1 || *month > 12) return {};
    // The range checks above bound the text to ten characters and the terminator, so 16 bytes hold
    // it.
    char text[16];
    if (count == 2) {
        std::snprintf(text, sizeof text, "%04lld/%02lld", static_cast<long long>(*year), static_cast<long long>(*month));
        return text;
    }
    const auto day = wire::parseInteger(parts[2]);
    if (!day || *day < 1 || *day > 31) return {};
    std::snprintf(text, sizeof text, "%04lld/%02lld/%02lld", static_cast<long long>(*year),
                  static_cast<long long>(*month), static_cast<long long>(*day));
    return text;
}

// "yyyy/MM/dd/AM|PM" of the body's start (AM before 12:00 and all day); empty when the body
// holds no valid start day.
std::string startPlace(const RecordXml::Children& children) {
    const std::vector<std::string> parts = {RecordXml::textOf(children, "startyear"),
                                            RecordXml::textOf(children, "startmonth"),
                                            RecordXml::textOf(children, "startday")};
    const std::string date = datePlace(parts, 3);
    if (date.empty()) return {};
    // An all-day event goes to the morning whatever its beginHour says; otherwise hour 11 gives
    // "/AM" and hour 12 "/PM".
    const bool allDay = SharedRecords::numberOf(children, "isAllday") != 0;
    return date + (allDay || SharedRecords::numberOf(children, "beginHour") < 12 ? "/AM" : "/PM");
}

}  // namespace

// The place is stored as given, so the caller must pass the padded form that month() and day()
// search for. The body goes through the same root check and withoutServerChildren() as a posted
// one, so seeded and posted events are stored alike.
std::optional<std::string> ScheduleRecords::seed(const std::string& companyId, const std::string& owner,
                                                 const std::string& place, const std::string& body) {
    auto children = RecordXml::parse(body, kEventRoot);
    if (!children) return std::nullopt;
    return shelf_.addAs(companyId, owner, place, SharedRecords::withoutServerChildren(std::move(*children)));
}

bool ScheduleRecords::handle(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                             HttpResponse& response) {
    // The slash is part of the test so that a longer name that merely begins with kRoot is left to
    // other handlers. From here on the request belongs to this family: even an unsupported method
    // gets its answer here (404) and the result is true.
    if (path != kRoot && !wire::startsWith(path, std::string(kRoot) + "/")) return false;
    const std::vector<std::string> parts =
        path.size() > kRoot.size() ? wire::split(path.substr(kRoot.size() + 1), '/') : std::vector<std::string>{};
    if (request.method == "GET" && parts.size() == 2) {
        // A bad date arrives in month() or day() as an empty place, which they answer with 404.
        month(datePlace(parts, 2), paths, response);
    } else if (request.method == "GET" && parts.size() == 3) {
        day(datePlace(parts, 3), paths, response);
    } else if (request.method == "POST" || request.method == "PUT" || request.method == "DELETE") {
        write(request, parts, paths, response);
    } else {
        ErrorAnswers::notFound(response);
    }
    return true;
}

// Checks the path first, then the body, so a wrong path is 404 even when the body is bad too.
// DELETE branches off before the body is parsed and so needs none.
void ScheduleRecords::write(const HttpRequest& request, const std::vector<std::string>& parts, const WirePaths& paths,
                            HttpResponse& response) {
    const bool isNew = request.method == "POST";
    const std::string date = datePlace(parts, 3);
    const bool halfDay = parts.size() >= 4 && (parts[3] == "AM" || parts[3] == "PM");
    // A new event has four parts (year, month, day, half-day) and the other methods a fifth, the
    // key. This check is what makes reading parts[3] and parts[4] below valid.
    if (date.empty() || !halfDay || parts.size() != (isNew ? 4u : 5u)) return ErrorAnswers::notFound(response);
    const std::string place = date + "/" + parts[3];
    if (request.method == "DELETE") return remove(parts[4], paths, response);
    auto sent = RecordXml::fromRequest(request, kEventRoot, response);
    // fromRequest() was handed the response, so nothing more is written to it here.
    if (!sent) return;
    const RecordXml::Children children = SharedRecords::withoutServerChildren(std::move(*sent));
    if (isNew) {
        if (!shelf_.addAnswering(paths, place, children, context_.config.xmlNamespace, response)) return;
        RecordShelf::note(context_.activity, paths, "schedule", "add", children);
        return;
    }
    change(parts[4], place, children, paths, response);
}

// Runs the checks and the replacement inside one shelf_.change() callback, whose status then picks
// the answer. An event the caller cannot see is 404 before any 403 is considered, so the answer
// does not reveal that the key exists.
void ScheduleRecords::change(const std::string& key, const std::string& place, const RecordXml::Children& children,
                             const WirePaths& paths, HttpResponse& response) {
    const auto known = SharedRecords::departments(context_, paths);
    const std::string& caller = paths.caller().user.id;
    const int status = shelf_.change(paths, key, [&](RecordShelf::Record& record) {
        if (!SharedRecords::visible(record, paths, known, kScheduleTargets)) return 404;
        // The owner skips both tests. For others the stored editpermission counts, not the one
        // sent, and the comparison has to come before record.children is overwritten below.
        if (record.owner != caller && (SharedRecords::numberOf(record.children, "editpermission") != 1 ||
                                       SharedRecords::changesOwnerFields(record.children, children, kScheduleTargets))) {
            return 403;
        }
        // The body's start wins over the path: a PUT to 2024/03/05/AM whose body starts on 6 March
        // at 14 hours is stored under "2024/03/06/PM". The owner stays as it was; the author
        // becomes whoever made this change.
        const std::string moved = startPlace(children);
        record.place = moved.empty() ? place : moved;
        record.author = caller;
        record.children = children;
        return 200;
    });
    if (status == 404) return ErrorAnswers::notFound(response);
    if (status == 403) return ErrorAnswers::refuse(response, 403, "AccessDenied", "Only the owner may change this event so");
    RecordShelf::note(context_.activity, paths, "schedule", "mod", children);
}

// Uses shelf_.change() just to look at the record and decide, leaving it unaltered, and then
// removes it by key in a second call. That second call can still fail, which is answered with 404
// like an unknown key.
void ScheduleRecords::remove(const std::string& key, const WirePaths& paths, HttpResponse& response) {
    const auto known = SharedRecords::departments(context_, paths);
    RecordXml::Children removed;
    const int status = shelf_.change(paths, key, [&](RecordShelf::Record& record) {
        if (!SharedRecords::visible(record, paths, known, kScheduleTargets)) return 404;
        if (record.owner != paths.caller().user.id) return 403;
        // Copied out because the activity note is written after the record has left the shelf.
        removed = record.children;
        return 200;
    });
    if (status == 404 || (status == 200 && !shelf_.remove(paths, key))) return ErrorAnswers::notFound(response);
    if (status == 403) return ErrorAnswers::refuse(response, 403, "AccessDenied", "Only the owner deletes an event");
    RecordShelf::note(context_.activity, paths, "schedule", "del", removed);
}

void ScheduleRecords::month(const std::string& monthPlace, const WirePaths& paths, HttpResponse& response) {
    if (monthPlace.empty()) return ErrorAnswers::notFound(response);
    // day → which half-days hold events
    std::map<std::string, std::pair<bool, bool>> days;
    const auto known = SharedRecords::departments(context_, paths);
    // The slash after the month keeps the match on a whole path part.
    for (const auto& event : shelf_.select(paths, [&](const auto& record) {
             return wire::startsWith(record.place, monthPlace + "/") &&
                    SharedRecords::visible(record, paths, known, kScheduleTargets);
         })) {
        // With "2024/03" (7 characters) and the place "2024/03/05/AM", this takes the two
        // characters from index 8, "05".
        const std::string day = event.place.substr(monthPlace.size() + 1, 2);
        auto& halves = days[day];
        (event.place.ends_with("AM") ? halves.first : halves.second) = true;
    }
    std::string body;
    // The map's keys are two-digit days, so its text order is also the order of the days. The
    // conversion to a number drops the padding: "05" is sent as 5.
    for (const auto& [day, halves] : days) {
        body += "<Day>" + std::to_string(std::stoi(day)) + (halves.first ? "<AM/>" : "") + (halves.second ? "<PM/>" : "") +
                "</Day>";
    }
    response.setBody(RecordXml::listing(context_.config.xmlNamespace, "SCHEDULE", body), XmlAnswers::kContentType);
}

// A day without visible events is still answered with a listing, just an empty one; 404 is kept
// for an invalid date.
void ScheduleRecords::day(const std::string& dayPlace, const WirePaths& paths, HttpResponse& response) {
    if (dayPlace.empty()) return ErrorAnswers::notFound(response);
    std::string body;
    const auto known = SharedRecords::departments(context_, paths);
    for (const auto& event : shelf_.select(paths, [&](const auto& record) {
             return wire::startsWith(record.place, dayPlace + "/") && SharedRecords::visible(record, paths, known, kScheduleTargets);
         })) {
        body += RecordXml::element("Event", event.children, event.key,
                                   SharedRecords::serverChildren(context_, event, paths, known, kScheduleTargets));
    }
    response.setBody(RecordXml::listing(context_.config.xmlNamespace, "SCHEDULE", body), XmlAnswers::kContentType);
}

}  // namespace qvserver
