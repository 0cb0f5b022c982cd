#pragma once
// Refusals as the client's status map expects them: a status and an XML error body whose
// "Code" the client searches for.

#include <filesystem>
#include <string>

#include "server/AccountDirectory.h"
#include "server/FileHandle.h"
#include "server/HttpResponse.h"
#include "server/ObjectStore.h"

namespace qvserver {

class ErrorAnswers {
public:
    static void refuse(HttpResponse& response, int status, const std::string& code, const std::string& message);
    static void refuse(HttpResponse& response, Refusal refusal);
    static void notFound(HttpResponse& response) { refuse(response, 404, "NoSuchKey", "The object does not exist"); }
    static void badRequest(HttpResponse& response, const std::string& message) {
        refuse(response, 400, "InvalidArgument", message);
    }
    // 410: a shared folder the user does not (or no longer) belong to.
    static void shareFolderGone(HttpResponse& response) {
        refuse(response, 410, "ShareFolderGone", "The shared folder is no longer available");
    }
    // A file of the data folder that cannot be opened: 404 when missing, else 500 with the
    // reason (a symbolic link, …) for the log.
    static void fileFailure(HttpResponse& response, FileHandle::Failure failure, const std::filesystem::path& path);
    // 409 with the LockFileResult body the client reads after a refused lock or write.
    static void lockedByOther(HttpResponse& response, const StoredObject& object);
    [[nodiscard]] static std::string lockFileResult(const std::string& code, const std::string& message,
                                                    const StoredObject& object);
    // 409 with a conflict code ("FileAlreadyExists", "ResourceChanged", …).
    static void conflict(HttpResponse& response, const std::string& code, const std::string& message) {
        refuse(response, 409, code, message);
    }
};

}  // namespace qvserver
