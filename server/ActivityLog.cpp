/*
 * Records user actions in memory and answers one UTC day of them as an XML listing. note() turns a
 * stored object into an entry with time, family and fields, and add() appends it to the list of
 * its company and user. answer() reads the day from the path, picks the caller's matching entries,
 * then applies "except" before "max". The mutex is not recursive, so note() takes it twice in
 * turn, through now() and add(), and never holds it while calling them.
 */
#include "server/ActivityLog.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/WirePaths.h"
#include "server/WireText.h"

namespace qvserver {

namespace {

constexpr std::string_view kLogRoot = "/LOG/";

std::string userKey(const std::string& companyId, const std::string& userId) { return companyId + "/" + userId; }

struct Day {
    int year = 0, month = 0, day = 0;
    bool operator==(const Day&) const = default;
};

// Whole seconds are enough for a date: 86400000 ms becomes 86400 s, which is 1970-01-02. gmtime_r
// fills a local struct, so concurrent requests share no buffer.
Day dayOf(int64_t millis) {
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

// "/LOG/2026/12/14" → the day; nothing for any other path.
std::optional<Day> dayOfPath(const std::string& path) {
    if (!wire::startsWith(path, kLogRoot)) return std::nullopt;
    const auto parts = wire::split(path.substr(kLogRoot.size()), '/');
    if (parts.size() != 3) return std::nullopt;
    const auto year = wire::parseInteger(parts[0]);
    const auto month = wire::parseInteger(parts[1]);
    const auto day = wire::parseInteger(parts[2]);
    // The day is not checked against the month: "/LOG/2026/02/31" is accepted, matches no entry
    // and gives an empty listing.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    return Day{static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day)};
}

// The act is tested first, so a download from a memo or chat store counts as "get". The memo store
// must start the path, while a chat store may lie anywhere in it.
std::string familyOf(std::string_view act, const std::string& fullPath) {
    if (act == "download") return "get";
    if (wire::startsWith(fullPath, "/.MEMO./")) return "binder";
    if (fullPath.find("/.CHAT./") != std::string::npos) return "chat";
    return "";
}

std::string fieldOf(const XmlFields& fields, std::string_view name) {
    for (const auto& [key, value] : fields) {
        if (key == name) return value;
    }
    return "";
}

}  // namespace

ActivityLog::ActivityLog() : clock_(wire::nowMillis) {}

void ActivityLog::setClock(Clock clock) {
    std::lock_guard guard(mutex_);
    // An empty function restores the wall clock; calling an empty std::function in now() would
    // throw.
    clock_ = clock ? std::move(clock) : Clock(wire::nowMillis);
}

int64_t ActivityLog::now() const {
    std::lock_guard guard(mutex_);
    return clock_();
}

void ActivityLog::note(const WirePaths& paths, std::string_view act, const StoredObject& object) {
    Entry entry;
    entry.atMs = now();
    const XmlFields record = paths.recordOf(object);
    entry.family = familyOf(act, fieldOf(record, "fullpath"));
    entry.fields = {{"Type", object.folder ? "folder" : "file"}, {"act", std::string(act)},
                    {"acttime", wire::rfc1123(entry.atMs)}};
    for (const auto& field : record) {
        // The record's own "Type" is dropped because the list already starts with "folder" or
        // "file".
        if (field.first != "Type") entry.fields.push_back(field);
    }
    add(paths.caller().companyId, paths.caller().user.id, std::move(entry));
}

void ActivityLog::add(const std::string& companyId, const std::string& userId, Entry entry) {
    std::lock_guard guard(mutex_);
    entries_[userKey(companyId, userId)].push_back(std::move(entry));
}

bool ActivityLog::answer(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                         const std::string& ns, HttpResponse& response) const {
    const auto day = dayOfPath(path);
    if (!day) return false;
    std::set<std::string> except;
    for (const auto& family : wire::split(request.queryValue("except"), '|')) {
        // Empty pieces are skipped because "" is the family of ordinary entries: "except=get|"
        // must not hide them.
        if (!family.empty()) except.insert(family);
    }
    std::vector<XmlFields> records;
    {
        // The lock covers only the copying of matching entries; the answer is built from the
        // copies.
        std::lock_guard guard(mutex_);
        const auto found = entries_.find(userKey(paths.caller().companyId, paths.caller().user.id));
        if (found != entries_.end()) {
            for (const Entry& entry : found->second) {
                if (dayOf(entry.atMs) == *day && !except.contains(entry.family)) records.push_back(entry.fields);
            }
        }
    }
    const auto max = wire::parseInteger(request.queryValue("max"));
    if (max && *max >= 0 && static_cast<std::size_t>(*max) < records.size()) {
        // Entries are in order of arrival, so the oldest go first: with 5 records and max=2 the
        // first 3 are erased. max=0 leaves none, and a negative or unreadable value has no effect.
        records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(*max));
    }
    response.setBody(XmlAnswers::listing(ns, "LOG", records, "Log"), XmlAnswers::kContentType);
    return true;
}

}  // namespace qvserver
