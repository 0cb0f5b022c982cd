/*
 * Keeps records in a map of shelves, each a map from key to record; shelfOf() picks the shelf.
 * add() and addAnswering() both end in addAs(), which makes the key. replace(), remove(), change()
 * and select() treat a missing shelf as one without records. The mutex stays held while the
 * functions passed to change() and select() run.
 */
#include "server/RecordShelf.h"

#include <cstdio>

#include "server/ActivityLog.h"
#include "server/ErrorAnswers.h"
#include "server/HttpResponse.h"
#include "server/XmlAnswers.h"
#include "server/WirePaths.h"
#include "server/WireText.h"

namespace qvserver {

namespace {

constexpr std::size_t kKeyDigits = 9;

}  // namespace

std::string RecordShelf::shelfOf(const std::string& companyId, const std::string& userId) const {
    // User "kim" of company "acme" gets the shelf "acme/kim", or "acme" in company scope, where
    // colleagues' records lie together.
    return scope_ == Scope::company ? companyId : companyId + "/" + userId;
}

std::string RecordShelf::shelfOf(const WirePaths& paths) const {
    return shelfOf(paths.caller().companyId, paths.caller().user.id);
}

std::optional<std::string> RecordShelf::add(const WirePaths& paths, std::string place, RecordXml::Children children) {
    return addAs(paths.caller().companyId, paths.caller().user.id, std::move(place), std::move(children));
}

std::optional<std::string> RecordShelf::addAs(const std::string& companyId, const std::string& userId,
                                              std::string place, RecordXml::Children children) {
    std::lock_guard lock(mutex_);
    UserRecords& records = users_[shelfOf(companyId, userId)];
    // Tested before the serial is raised, so a refused record uses up no number.
    if (records.size() >= kMaxRecordsPerUser) return std::nullopt;
    char digits[kKeyDigits + 1];
    // Zero padding makes the map's text order the order of adding: "P000000009" comes before
    // "P000000010". The width in the format must agree with kKeyDigits.
    std::snprintf(digits, sizeof digits, "%09llu", static_cast<unsigned long long>(++serial_));
    const std::string key = keyPrefix_ + digits;
    records[key] = {key, std::move(place), userId, userId, std::move(children)};
    return key;
}

bool RecordShelf::addAnswering(const WirePaths& paths, std::string place, const RecordXml::Children& children,
                               const std::string& ns, HttpResponse& response) {
    const auto key = add(paths, std::move(place), children);
    if (!key) {
        ErrorAnswers::refuse(response, 507, "TooManyRecords", "No more records of this kind can be kept");
        return false;
    }
    response.setBody(XmlAnswers::document("PutObjectResult", ns, {{"keyid", *key}}), XmlAnswers::kContentType);
    return true;
}

bool RecordShelf::replace(const WirePaths& paths, const std::string& key, std::string place,
                          RecordXml::Children children, const std::optional<std::string>& onlyFrom) {
    std::lock_guard lock(mutex_);
    auto user = users_.find(shelfOf(paths));
    if (user == users_.end()) return false;
    auto found = user->second.find(key);
    // The place is tested under the same lock as the write below, which leaves key and owner
    // alone.
    if (found == user->second.end() || (onlyFrom && found->second.place != *onlyFrom)) return false;
    found->second.place = std::move(place);
    found->second.author = paths.caller().user.id;
    found->second.children = std::move(children);
    return true;
}

bool RecordShelf::remove(const WirePaths& paths, const std::string& key) {
    std::lock_guard lock(mutex_);
    auto user = users_.find(shelfOf(paths));
    return user != users_.end() && user->second.erase(key) == 1;
}

int RecordShelf::change(const WirePaths& paths, const std::string& key, const std::function<int(Record&)>& edit) {
    std::lock_guard lock(mutex_);
    auto user = users_.find(shelfOf(paths));
    if (user == users_.end()) return 404;
    auto found = user->second.find(key);
    if (found == user->second.end()) return 404;
    // Nothing is undone when `edit` returns an error, so it must check first and write last.
    // Calling the shelf from it would lock a mutex this thread already holds.
    return edit(found->second);
}

std::vector<RecordShelf::Record> RecordShelf::select(const WirePaths& paths,
                                                     const std::function<bool(const Record&)>& keep) const {
    std::vector<Record> out;
    std::lock_guard lock(mutex_);
    const auto user = users_.find(shelfOf(paths));
    if (user == users_.end()) return out;
    for (const auto& [key, record] : user->second) {
        // Copies, so the result stays valid after the lock is released, whatever is then changed
        // or removed.
        if (keep(record)) out.push_back(record);
    }
    return out;
}

void RecordShelf::note(ActivityLog& log, const WirePaths& paths, std::string_view type, std::string_view act,
                       const RecordXml::Children& children) {
    ActivityLog::Entry entry;
    // One reading of the clock serves both the entry and its "acttime" text.
    entry.atMs = log.now();
    entry.fields = {{"Type", std::string(type)}, {"act", std::string(act)}, {"acttime", wire::rfc1123(entry.atMs)}};
    for (const auto& child : children) {
        // A log field is a flat pair of name and text, so nested children are left out.
        if (!child.nested) entry.fields.emplace_back(child.name, child.text);
    }
    log.add(paths.caller().companyId, paths.caller().user.id, std::move(entry));
}

}  // namespace qvserver
