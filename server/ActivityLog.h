#pragma once
// The storage server's activity log: what each user did, kept in memory by user and answered
// by day as "GET /LOG/<yyyy>/<MM>/<dd>" (the UTC day of each action).
//
// The server notes the file actions it performs itself (upload, download, del, copy, move,
// rename, trash, add of a folder, mode, lock, unlock, weblink, netprint); entries of the
// families served elsewhere (schedules, the phone book, calls, reads on the device) are
// added through add(). Each entry belongs to one family that "except" may leave out: "get"
// (downloads), "local" (reads on the device), "binder" (in the memo store "/.MEMO./"), "chat"
// (in a chat store "/.CHAT./"), "" (everything else). "max=n" keeps the latest n entries of
// the day. Entries are answered in the order they happened.
// Thread-safe; the clock can be set by tests.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/XmlAnswers.h"

namespace qvserver {

class HttpRequest;
class HttpResponse;
class WirePaths;
struct StoredObject;

class ActivityLog {
public:
    struct Entry {
        int64_t atMs = 0;
        std::string family;
        // The children of its "Log" element, in order: "Type", "act", "acttime", then the
        // object's record.
        XmlFields fields;
    };
    using Clock = std::function<int64_t()>;

    ActivityLog();

    // Milliseconds since 1970 of the actions noted from now on.
    void setClock(Clock clock);
    [[nodiscard]] int64_t now() const;

    // Notes an action the server performed for the signed-in user on the object.
    void note(const WirePaths& paths, std::string_view act, const StoredObject& object);
    // Adds an entry for a user of a company (by company id).
    void add(const std::string& companyId, const std::string& userId, Entry entry);

    // Answers a day of the caller's log; false, answering nothing, when the path names no day.
    bool answer(const HttpRequest& request, const std::string& path, const WirePaths& paths, const std::string& ns,
                HttpResponse& response) const;

private:
    mutable std::mutex mutex_;  // guards entries_ and clock_
    std::map<std::string, std::vector<Entry>> entries_;  // "<company id>/<user id>" → entries in order
    Clock clock_;
};

}  // namespace qvserver
