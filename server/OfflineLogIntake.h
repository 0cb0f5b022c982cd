#pragma once
// "/OFFLINE_LOG": the entries of files read on the device while offline, as the client's
// read log uploads them. A POST with "x-xqs-app-type: offlinelog" whose body is one JSON
// object of the texts "KK", "UK", "Type", "Act", "FP" and "LAT" is answered 200, kept for the
// user (entries()) and noted in the activity log as a read on the device (family "local":
// Type "file", act the entry's "Act", "fullpath" its "FP"); any other body, or another
// application type, is 406. Thread-safe.

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/ServiceContext.h"
#include "server/WirePaths.h"

namespace qvserver {

class OfflineLogIntake {
public:
    static constexpr std::size_t kMaxEntryBytes = 64 * 1024;
    static constexpr std::size_t kMaxEntries = 100000;

    struct Entry {
        std::string companyId;
        std::string userId;
        std::string json;  // the entry as the client sent it
    };

    explicit OfflineLogIntake(ServiceContext& context) : context_(context) {}

    // False when the path is not "/OFFLINE_LOG".
    bool handle(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    // Every entry kept, in arrival order, as a JSON array of {"company", "user", "entry"}.
    [[nodiscard]] std::string entriesJson() const;

private:
    ServiceContext& context_;
    mutable std::mutex mutex_;  // guards entries_
    std::vector<Entry> entries_;
};

}  // namespace qvserver
