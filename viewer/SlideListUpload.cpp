/*
 * Turns a save request into a Target (server path, display name, record being replaced) and sends
 * the list's XML there in one upload. The caller picks newList, newListBeside or overwrite by the
 * kind of save; after a name clash forcedOver turns the same Target into one that is written
 * without a time stamp. Nothing is kept between calls, so whatever a second try needs has to
 * travel in the Target.
 */
#include "viewer/SlideListUpload.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "storage/facade/StorageServiceLogic.h"

#include <string_view>

namespace qv {

namespace {

constexpr std::string_view kFolderSpace = "/FOLDER/";
constexpr std::string_view kFileSpace = "/FILE/";
constexpr std::string_view kShareFileSpace = "/SHAREFILE/";

// "/FILE/" joined with "a/b" or "/a/b" as path components.
std::string joined(std::string_view space, std::string_view rest) {
    while (rest.starts_with('/')) rest.remove_prefix(1);
    return std::string(space) + std::string(rest);
}

// "/a/old.slist" with "new.slist" gives "/a/new.slist"; a path without a slash is replaced whole.
std::string withLastComponent(const std::string& path, const std::string& name) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

}  // namespace

SlideListUpload::Target SlideListUpload::newList(const std::string& slideFileName) {
    Target target;
    target.serverPath = slideFileName.starts_with(kFolderSpace)
                            ? joined(kFileSpace, std::string_view(slideFileName).substr(kFolderSpace.size()))
                            : slideFileName;
    target.displayName = slideFileName;
    return target;
}

SlideListUpload::Target SlideListUpload::newListBeside(const fileInformation& openList, const std::string& name) {
    // The key is read only for its space, while the folder comes from the full path: key
    // "/SHAREFILE/…", full path "/a/old.slist" and name "new.slist" give "/SHAREFILE/a/new.slist".
    // A key in neither space leaves the path unprefixed.
    const std::string& key = fileInformation::textOf(openList.uk);
    const std::string path = withLastComponent(fileInformation::textOf(openList.fullPath), name);
    Target target;
    if (key.starts_with(kFileSpace)) {
        target.serverPath = joined(kFileSpace, path);
    } else if (key.starts_with(kShareFileSpace)) {
        target.serverPath = joined(kShareFileSpace, path);
    } else {
        target.serverPath = path;
    }
    target.displayName = name;
    return target;
}

SlideListUpload::Target SlideListUpload::overwrite(const std::shared_ptr<fileInformation>& list) {
    Target target;
    if (!list) return target;
    target.serverPath = fileInformation::textOf(list->uk);
    target.displayName = fileInformation::textOf(list->displayName);
    target.replaced = list;
    return target;
}

SlideListUpload::Target SlideListUpload::forcedOver(Target target) {
    target.forced = true;
    return target;
}

int64_t SlideListUpload::send(const std::string& xml, const Target& target) {
    UploadCommandBuilder::MemoryUpload upload;
    upload.data = pf::Bytes(xml.begin(), xml.end());
    upload.datePath = Path::requestPathFromPath(target.serverPath);
    upload.urlPath = upload.datePath;
    upload.uploadType = kUploadType;
    upload.displayName = target.displayName;
    // A forced write is never new, even without a replaced record, because the path is already
    // taken on the server.
    upload.newFlag = !target.replaced && !target.forced;
    if (target.replaced) {
        // The time stamp is dropped on a forced write, but the replaced list's edit permission is
        // still sent.
        if (!target.forced) upload.timestamp = fileInformation::textOf(target.replaced->timestamp);
        upload.editpermission = std::to_string(target.replaced->editpermission);
    } else {
        upload.editpermission = kNewListEditPermission;
    }
    return StorageServiceLogic::uploadFile(upload);
}

}  // namespace qv
