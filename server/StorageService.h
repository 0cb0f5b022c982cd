#pragma once
// The storage server: authorizes every request by its "Authorization" and "X-Device-Id"
// and answers the probe, listings, object lookups, access lists, searches and downloads;
// writes go to FileOperations, the record families to RecordServices.

#include "server/ChatDelta.h"
#include "server/FileOperations.h"
#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/OrganizeService.h"
#include "server/RecordServices.h"
#include "server/ServiceContext.h"
#include "server/UploadService.h"
#include "server/WirePaths.h"

namespace qvserver {

class StorageService {
public:
    explicit StorageService(ServiceContext& context);

    void handle(const HttpRequest& request, HttpResponse& response);
    // "X-Xqs-Storage" of a user: bytes used in My Folder, "/", quota.
    [[nodiscard]] RecordServices& records() { return records_; }
    [[nodiscard]] static std::string storageText(ServiceContext& context, const AccountDirectory::Caller& caller);

private:
    // A request of the chat families under the shared folders' names (ChatAreas).
    void answerChat(const HttpRequest& alias, const WirePaths& paths, HttpResponse& response);
    [[nodiscard]] bool mayDeletePost(const std::string& path, const WirePaths& paths) const;
    // A post's DELETE; a post that went is noted for the month's delta (ChatDelta).
    void deletePost(const HttpRequest& alias, const std::string& path, const WirePaths& paths, HttpResponse& response);
    void read(const HttpRequest& request, const WirePaths& paths, HttpResponse& response);
    void listing(const std::string& path, const WirePaths& paths, HttpResponse& response);
    void objectLookup(const std::string& path, const WirePaths& paths, HttpResponse& response);
    void accessList(const std::string& path, const WirePaths& paths, HttpResponse& response);
    void search(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    void download(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    void thumbnail(const StoredObject& object, HttpResponse& response);
    void pageImage(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    // Answers a target that does not name an existing object; false when it does.
    static bool answerMissing(const WireTarget& target, HttpResponse& response);

    ServiceContext& context_;
    UploadService uploads_;
    FileOperations operations_;
    RecordServices records_;
    OrganizeService organize_;
    ChatDelta chatDelta_;
};

}  // namespace qvserver
