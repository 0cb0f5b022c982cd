/*
 * Routes the call paths to a shelf of records and lists them as the user's call history. A call's
 * direction serves as its place on the shelf, so outgoing and incoming calls share one store and
 * the history can write the place back as "Type". Requests pass through RecordXml for parsing,
 * then the shelf, and are noted in the activity log only after the shelf accepted them.
 */
#include "server/CallRecords.h"

#include "server/ErrorAnswers.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace {

constexpr std::string_view kCallRoot = "event1";
constexpr const char* kOutgoing = "callout";
constexpr const char* kIncoming = "callin";

}  // namespace

bool CallRecords::handle(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                         HttpResponse& response) {
    if (path == "/LOG/CALL" || path == "/LOG/CALL/") {
        // The comma expression answers 404 and still returns true, because the path belongs to
        // this family even when the method does not fit.
        if (request.method != "GET") return ErrorAnswers::notFound(response), true;
        history(paths, response);
    } else if (path == "/CALLOUT" || wire::startsWith(path, "/CALLOUT/")) {
        // "/CALLOUT" has 8 characters, so a longer path has the slash at index 8 and its key from
        // index 9: "/CALLOUT/C7" gives "C7", "/CALLOUT/" an empty key.
        const std::string key = path.size() > 8 ? path.substr(9) : std::string();
        const bool isNew = request.method == "POST" && key.empty();
        const bool change = request.method == "PUT" && !key.empty();
        if (!isNew && !change) return ErrorAnswers::notFound(response), true;
        record(request, kOutgoing, key, paths, response);
    } else if (path == "/CALLIN") {
        if (request.method != "POST") return ErrorAnswers::notFound(response), true;
        record(request, kIncoming, {}, paths, response);
    } else {
        return false;
    }
    return true;
}

void CallRecords::record(const HttpRequest& request, const std::string& direction, const std::string& key,
                         const WirePaths& paths, HttpResponse& response) {
    auto children = RecordXml::fromRequest(request, kCallRoot, response);
    if (!children) return;
    if (key.empty()) {
        // A false result ends the request before the note, so a call that was not stored leaves no
        // trace in the log.
        if (!shelf_.addAnswering(paths, direction, *children, context_.config.xmlNamespace, response)) return;
        RecordShelf::note(context_.activity, paths, direction, direction, *children);
        return;
    }
    // Only an outgoing call can be changed, and it stays one.
    if (!shelf_.replace(paths, key, direction, *children, direction)) return ErrorAnswers::notFound(response);
    RecordShelf::note(context_.activity, paths, direction, "mod", *children);
}

// Seeded calls go straight to the shelf, with no reply and no activity entry.
bool CallRecords::seed(const std::string& companyId, const std::string& userId, const std::string& direction,
                       const std::string& body) {
    auto children = RecordXml::parse(body, kCallRoot);
    return children && shelf_.addAs(companyId, userId, direction, std::move(*children)).has_value();
}

void CallRecords::history(const WirePaths& paths, HttpResponse& response) {
    std::string body;
    for (const auto& call : shelf_.select(paths, [](const auto&) { return true; })) {
        body += "\n" + RecordXml::element("Log", call.children, call.key, "<Type>" + call.place + "</Type>");
    }
    response.setBody(RecordXml::listing(context_.config.xmlNamespace, "CALL", body), XmlAnswers::kContentType);
}

}  // namespace qvserver
