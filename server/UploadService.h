#pragma once
// Uploads: the status query ("GET <path>?md5=…" → "<offset>"), pieces
// ("PUT|POST <path>?md5=…&size=…" with "x-xqs-file-write-range"), and whole bodies of the
// application types that send no digest.
//
//   status query ─┐
//   piece at the staged offset → appended to the staging file ─┬─ whole and MD5 equal → moved into place
//   piece elsewhere → 416 + X-Xqs-Offset-In-Database          └─ whole, MD5 differs  → 406, staging dropped
//
// A staged upload is keyed by user, path and digest; nothing of it is visible in the
// tree until it is whole and its MD5 matches.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/ServiceContext.h"
#include "server/WirePaths.h"

namespace qvserver {

class UploadService {
public:
    explicit UploadService(ServiceContext& context) : context_(context) {}

    void statusQuery(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                     HttpResponse& response);
    void piece(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    void whole(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);

    // Where a new or replaced file goes; answers and returns false when it cannot go there.
    bool checkDestination(const HttpRequest& request, const WireTarget& target, const WirePaths& paths,
                          HttpResponse& response) const;
    // The user whose unfinished upload is replacing the object, if any.
    struct Updater {
        std::string userId;
        std::string userName;
    };
    [[nodiscard]] std::optional<Updater> updaterOf(const std::string& objectId);

    // A write by a key whose name or version stamp is no longer the object's: answers 409
    // "ResourceChanged" and returns true.
    static bool refuseIfChanged(const HttpRequest& request, const WireTarget& target, HttpResponse& response);
    // The metadata the request's "x-xqs-" headers give a new object.
    [[nodiscard]] StoredObject metadataOf(const HttpRequest& request, const WirePaths& paths) const;

private:
    [[nodiscard]] std::filesystem::path stagingFile(const std::string& user, const std::string& path,
                                                    const std::string& md5) const;
    // 507 when the file would take the user's My Folder over its quota.
    bool withinQuota(const WireTarget& target, const WirePaths& paths, int64_t size, HttpResponse& response) const;
    void commit(const HttpRequest& request, const WireTarget& target, const WirePaths& paths,
                const std::filesystem::path& staged, HttpResponse& response);

    ServiceContext& context_;
    std::mutex mutex_;                         // guards the staging files and updaters_
    std::map<std::string, Updater> updaters_;  // object id → user replacing it piece by piece
};

}  // namespace qvserver
