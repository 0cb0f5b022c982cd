/*
 * Accepts offline read entries, keeps them in a bounded list in memory and passes each on to the
 * activity log. handle() checks path, method, application type and body in that order, and an
 * entry is stored once all have passed. The list is guarded by a mutex, as entriesJson() may read
 * it while requests arrive.
 */
#include "server/OfflineLogIntake.h"

#include <nlohmann/json.hpp>

#include "server/ErrorAnswers.h"
#include "server/WireText.h"

namespace qvserver {

namespace {

using nlohmann::json;

constexpr const char* kEntryKeys[] = {"KK", "UK", "Type", "Act", "FP", "LAT"};

// The entry when the body is one object of exactly the six texts.
std::optional<json> entryOf(const std::string& body) {
    const json entry = json::parse(body, nullptr, false);
    // Text that does not parse is no object and fails here. The equal count together with the
    // presence of each key rules out extra keys.
    if (!entry.is_object() || entry.size() != std::size(kEntryKeys)) return std::nullopt;
    for (const char* key : kEntryKeys) {
        if (!entry.contains(key) || !entry.at(key).is_string()) return std::nullopt;
    }
    return entry;
}

// "docs/a.pdf" gives "a.pdf"; a path without a slash is returned whole.
std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool OfflineLogIntake::handle(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                              HttpResponse& response) {
    if (path != "/OFFLINE_LOG") return false;
    if (request.method != "POST") return ErrorAnswers::notFound(response), true;
    const auto body = request.body.text(kMaxEntryBytes);
    const auto entry = body && request.header("x-xqs-app-type") == "offlinelog" ? entryOf(*body) : std::nullopt;
    if (!entry) return ErrorAnswers::refuse(response, 406, "NotAcceptable", "Not an offline log entry"), true;
    {
        // The lock covers the list alone and is released before the activity log is called.
        std::lock_guard lock(mutex_);
        // At the limit the oldest entry makes room, which keeps the rest in arrival order.
        if (entries_.size() >= kMaxEntries) entries_.erase(entries_.begin());
        entries_.push_back({paths.caller().companyId, paths.caller().user.id, entry->dump()});
    }
    ActivityLog::Entry noted;
    noted.atMs = context_.activity.now();
    noted.family = "local";
    const std::string fullPath = entry->at("FP").get<std::string>();
    noted.fields = {{"Type", "file"},
                    {"act", entry->at("Act").get<std::string>()},
                    {"acttime", wire::rfc1123(noted.atMs)},
                    {"Name", lastComponent(fullPath)},
                    {"fullpath", fullPath}};
    context_.activity.add(paths.caller().companyId, paths.caller().user.id, std::move(noted));
    return true;
}

std::string OfflineLogIntake::entriesJson() const {
    json out = json::array();
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        // Parsed again so that the entry appears as a nested object and not as a quoted string.
        out.push_back({{"company", entry.companyId}, {"user", entry.userId}, {"entry", json::parse(entry.json)}});
    }
    return out.dump();
}

}  // namespace qvserver
