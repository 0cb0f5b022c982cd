/*
 * Turns a source record and a chosen name into one request path, then hands the notes to the
 * common uploader under it. The path is built before anything else, so a key outside the two known
 * roots ends the call before the shared configuration is touched. The wish to overwrite travels
 * two ways: as a flag on the hub's storage configuration and in the request's edit permission.
 */
#include "viewer/AnnotationUpload.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "platform/foundation/CharacterSet.h"
#include "storage/files/UploadOperations.h"

namespace qv {

namespace {

struct Root {
    std::string_view keyPrefix;
    std::string_view requestPrefix;
};
// The leading slash is part of each key prefix, so "/SHAREFILE/7" does not match "/FILE/" and the
// order of the two entries does not matter.
constexpr Root kRoots[] = {{"/FILE/", "/PDF"}, {"/SHAREFILE/", "/SHAREPDF"}};

// The source id as one query value: what separates or ends a query, and the escape sign, escaped.
std::string escapedSourceId(const std::string& id) {
    static const auto allowed = pf::CharacterSet::urlQueryAllowed().removing("&=+#?%");
    return pf::percentEncode(id, allowed);
}

// "/docs/plan.pdf" with "copy.pdf" gives "/docs/copy.pdf"; a path without a slash gives
// "/copy.pdf", so the result can be joined straight to a request prefix.
std::string withLastComponentReplaced(const std::string& fullPath, const std::string& name) {
    const size_t slash = fullPath.rfind('/');
    return (slash == std::string::npos ? std::string() : fullPath.substr(0, slash)) + "/" + name;
}

}  // namespace

std::optional<std::string> AnnotationUpload::requestPath(const fileInformation& source, const std::string& newName) {
    const std::string& key = fileInformation::textOf(source.uk);
    for (const Root& root : kRoots) {
        if (!key.starts_with(root.keyPrefix)) continue;
        const std::string sourceId = key.substr(root.keyPrefix.size());
        const std::string target = std::string(root.requestPrefix) +
                                   withLastComponentReplaced(fileInformation::textOf(source.fullPath), newName);
        // The query is added after the path is converted, so its "?" and the id, escaped by its
        // own rule, do not go through the path conversion.
        return Path::requestPathFromPath(target) + "?srcid=" + escapedSourceId(sourceId);
    }
    return std::nullopt;
}

int64_t AnnotationUpload::upload(const fileInformation& source, const std::string& newName, const std::string& notes,
                                 bool overwrite) {
    const std::optional<std::string> path = requestPath(source, newName);
    if (!path) return ResultCode::kFailed;
    if (const auto hub = commonAppDelegate::calDataManger(); hub && hub->storageConfig) {
        // Written for false as well as true, so the choice of an earlier upload does not carry
        // over to this one.
        hub->storageConfig->isForceUploadPDFInfo = overwrite;
    }
    UploadCommandBuilder::MemoryUpload request;
    request.data = pf::Bytes(notes.begin(), notes.end());
    request.datePath = *path;
    request.urlPath = *path;
    request.uploadType = kUploadType;
    request.displayName = newName;
    request.newFlag = true;
    request.editpermission = overwrite ? std::to_string(source.editpermission) : "0";
    return UploadOperations::uploadFile(request);
}

}  // namespace qv
