#pragma once
// The records one family keeps for each user, or for each company (contacts and groups, which
// are shared): each under a key the shelf makes ("<prefix><9 digits>", in the order they were
// added), with a place that the family chooses (the day and half-day of an event, a book, a
// call's direction), the user who added it (its owner) and who wrote it last (its author),
// and the record's children. Kept in memory; at most kMaxRecordsPerUser a user (a company, for
// a shelf of the company). Thread-safe: one mutex guards the shelf.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/RecordXml.h"

namespace qvserver {

class ActivityLog;
class HttpResponse;
class WirePaths;

class RecordShelf {
public:
    static constexpr std::size_t kMaxRecordsPerUser = 20000;

    enum class Scope { user, company };

    struct Record {
        std::string key;
        std::string place;
        std::string owner;   // user id
        std::string author;  // user id
        RecordXml::Children children;
    };

    explicit RecordShelf(std::string keyPrefix, Scope scope = Scope::user)
        : keyPrefix_(std::move(keyPrefix)), scope_(scope) {}

    // The new record's key; nothing when the user's shelf is full.
    [[nodiscard]] std::optional<std::string> add(const WirePaths& paths, std::string place,
                                                 RecordXml::Children children);
    // add() for a user of a company without a request (demo data).
    [[nodiscard]] std::optional<std::string> addAs(const std::string& companyId, const std::string& userId,
                                                   std::string place, RecordXml::Children children);
    // add(), answering the key as <PutObjectResult><keyid>; 507 TooManyRecords, and false,
    // when the shelf is full.
    bool addAnswering(const WirePaths& paths, std::string place, const RecordXml::Children& children,
                      const std::string& ns, HttpResponse& response);
    // False when the user has no record of that key (in `onlyFrom`, when given).
    [[nodiscard]] bool replace(const WirePaths& paths, const std::string& key, std::string place,
                               RecordXml::Children children, const std::optional<std::string>& onlyFrom = {});
    [[nodiscard]] bool remove(const WirePaths& paths, const std::string& key);
    // Runs `edit` on the record of that key under the shelf's lock and answers its status;
    // 404 when there is no such record. `edit` must not call the shelf.
    [[nodiscard]] int change(const WirePaths& paths, const std::string& key, const std::function<int(Record&)>& edit);
    // The user's records that pass the test, in key order.
    [[nodiscard]] std::vector<Record> select(const WirePaths& paths,
                                             const std::function<bool(const Record&)>& keep) const;

    // Notes the action in the caller's activity log: "Type", "act", "acttime", then the
    // record's plain children.
    static void note(ActivityLog& log, const WirePaths& paths, std::string_view type, std::string_view act,
                     const RecordXml::Children& children);

private:
    using UserRecords = std::map<std::string, Record>;
    std::string shelfOf(const std::string& companyId, const std::string& userId) const;
    std::string shelfOf(const WirePaths& paths) const;

    const std::string keyPrefix_;
    const Scope scope_;
    mutable std::mutex mutex_;  // guards users_ and serial_
    std::map<std::string, UserRecords> users_;
    uint64_t serial_ = 0;
};

}  // namespace qvserver
