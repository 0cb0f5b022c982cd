/*
 * Changes the server's folder tree through single commands: each operation builds a command, runs
 * it, shows the alert for its result and returns the result code. The code is read straight after
 * runCommand, so these calls depend on kRunNow. correctPath only edits text, and
 * deleteBinderFolder runs no command.
 */
#include "storage/files/FileOperations.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "storage/facade/FileOperationAlerts.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

int64_t FileOperations::deleteFile(const std::string& path) { return deleteFile(path, {}); }

int64_t FileOperations::deleteFile(const std::string& path, const pf::StringMap& option) {
    auto remove = CommandFactory::makeRmCommand({}, path);
    remove->applicationType.clear();
    for (const auto& [key, value] : option) remove->setInputOptionValue(value, key);
    StorageServiceLogic::runCommand(remove, StorageServiceLogic::kRunNow);
    FileOperationAlerts::showDelete(remove->commandRes);
    return remove->commandRes;
}

int64_t FileOperations::chmodFile(const std::string& path, int64_t accessFlag) {
    auto flags = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"accessFlag", pf::Value(accessFlag)}});
    auto chmod = CommandFactory::makeChmodCommand(path, flags);
    chmod->applicationType = "file";
    StorageServiceLogic::runCommand(chmod, StorageServiceLogic::kRunNow);
    // Tells "no error object" apart from an error whose code is 0.
    const std::optional<int64_t> detail = chmod->commandErr ? std::optional(chmod->commandErr->code) : std::nullopt;
    FileOperationAlerts::showChmod(chmod->commandRes, detail);
    return chmod->commandRes;
}

int64_t FileOperations::makeFolder(const std::string& path) {
    auto put = CommandFactory::makePutCommand({}, path, nullptr);
    // The whole path goes in as the display name, not just its last part.
    put->input().displayName = path;
    put->applicationType = "folder";
    put->postOrPut = 1;
    put->setInputOptionValue("makeFolder", "cmdType");
    StorageServiceLogic::runCommand(put, StorageServiceLogic::kRunNow);
    FileOperationAlerts::showMakeFolder(put->commandRes);
    return put->commandRes;
}

// "//a///b/" becomes "//a/b/", and "///a" becomes "//a".
std::string FileOperations::correctPath(const std::string& path) {
    if (path.empty()) return path;
    std::string corrected(1, path.front());
    for (size_t at = 1; at < path.size(); ++at) {
        // Looks at the original text, not at `corrected`; `at >= 2` is what lets a second leading
        // slash through.
        if (path[at] == '/' && at >= 2 && path[at - 1] == '/') continue;
        corrected.push_back(path[at]);
    }
    return corrected;
}

// Reports success without an alert, so callers can treat it like the other operations.
int64_t FileOperations::deleteBinderFolder(const std::string& /*path*/) { return ResultCode::kSuccess; }

}  // namespace qv
