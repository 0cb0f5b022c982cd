#pragma once
// The storage server's writes: uploads (through UploadService), new folders, copy, move and
// rename (also into and out of ".Trash."), delete, lock and unlock, edit permission, date
// update, documents made from page notes, and the services of ExtraServices (publishing, net print, push tokens).

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "server/ExtraServices.h"
#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/ServiceContext.h"
#include "server/UploadService.h"
#include "server/WirePaths.h"

namespace qvserver {

class FileOperations {
public:
    FileOperations(ServiceContext& context, UploadService& uploads)
        : context_(context), uploads_(uploads), extras_(context) {}

    void handle(const HttpRequest& request, const WirePaths& paths, HttpResponse& response);
    [[nodiscard]] ExtraServices& extras() { return extras_; }

private:
    void makeFolder(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                    HttpResponse& response);
    void copy(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    // A chat room's "Attachment_Folder" named as a copy's missing destination is made first.
    void makeMissingAttachmentFolder(const HttpRequest& request, const std::string& path, const WirePaths& paths);
    void move(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    void remove(const std::string& path, const WirePaths& paths, HttpResponse& response);
    void lock(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    void changePermission(const HttpRequest& request, const StoredObject& object, HttpResponse& response);
    void updateDate(const HttpRequest& request, const StoredObject& object, HttpResponse& response);
    void pageNotes(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);

    struct Placement {
        std::string parentId;
        std::string name;
        std::optional<StoredObject> existing;
    };
    // What a request path names: the new object's path, or also a folder to put it in.
    enum class Destination { newPath, folderOrNewPath };
    // Where a copy or move lands; answers and returns nothing when it cannot land there.
    std::optional<Placement> placeFor(const HttpRequest& request, const std::string& path, const StoredObject& source,
                                      const WirePaths& paths, Destination kind, HttpResponse& response);
    bool resolveNameClash(const HttpRequest& request, Placement& placement, const StoredObject& source,
                          const WirePaths& paths, HttpResponse& response);
    [[nodiscard]] std::string freeName(const std::string& parentId, const std::string& name, bool folder) const;
    [[nodiscard]] bool isInTrash(const StoredObject& object) const;
    // Bytes of a file, or of everything below a folder.
    [[nodiscard]] int64_t bytesOf(const StoredObject& object) const;
    // 507 when landing `source` in the caller's My Folder takes it over the quota.
    bool refuseOverQuota(const StoredObject& source, const Placement& placement, const WirePaths& paths,
                         HttpResponse& response) const;
    // Copies `source` to `path` (placeFor's rules); `adjust` gets the copy and the request's metadata.
    std::optional<StoredObject> copyTo(const HttpRequest& request, const std::string& path, const StoredObject& source,
                                       const WirePaths& paths, Destination kind, HttpResponse& response,
                                       const std::function<void(StoredObject&, const StoredObject&)>& adjust);
    static bool refuseIfLockedByOther(const StoredObject& object, const WirePaths& paths, HttpResponse& response);
    void answerDone(const StoredObject& object, const WirePaths& paths, HttpResponse& response);

    ServiceContext& context_;
    UploadService& uploads_;
    ExtraServices extras_;
    // One write at a time: each operation reads an object, checks it (lock holder, name
    // taken) and writes it back, which must not interleave with another write.
    std::mutex writes_;
};

}  // namespace qvserver
