/*
 * Turns something picked, photographed or filmed into a ChatAttachment and starts the copy or
 * upload it needs. Items from the device get their name and path from deviceAttachment(); album
 * items and movies then go through queueFileUpload(), while a camera photo is handed over as JPEG
 * bytes. Picks from the file browser are read by fromFilePick(), which copies only My Folder files
 * and merely rewrites the path of shared ones. The results of the storage calls are dropped here,
 * so a returned attachment says where the file is meant to be, not that it has arrived.
 */
#include "chat/ChatAttachmentUploads.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"
#include "screens/FilePickNotification.h"
#include "screens/VeskImagePickerControllerDelegate.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/chat/ChatPostFormat.h"

namespace qv {

namespace {

constexpr int64_t kPickedMediaUploadType = 5;
constexpr std::string_view kPhotoExtension = "jpg";
constexpr std::string_view kMovieExtension = "mov";

// A new time-form name in the room's attachment folder.
ChatAttachment deviceAttachment(const std::string& roomPath, std::string_view extension, ChatAttachment::Kind kind) {
    ChatAttachment attachment;
    // The same name becomes the last part of the path, so the bar shows what the server will
    // store. The local file is left unset for the caller to fill in.
    attachment.shownName = Path::fileNameFromTime() + "." + std::string(extension);
    attachment.path = ChatPostFormat::attachmentFolder(roomPath) + "/" + attachment.shownName;
    attachment.kind = kind;
    return attachment;
}

// Moves the file aside, where the temporary clean-ups leave it until its upload is done, and
// queues the upload.
void queueFileUpload(const ChatAttachment& attachment, const std::string& file, pf::Date createDate) {
    UploadCommandBuilder::FileUpload upload;
    // The upload has to use the path returned here, because the file has left its old place.
    upload.localPath = Path::moveFileToRandomFileName(file);
    // The destination travels in datePath, as the URL form of the attachment's plain server path.
    upload.datePath = Path::urlPathFromPath(attachment.path);
    upload.uploadType = kPickedMediaUploadType;
    upload.displayName = attachment.shownName;
    upload.newFlag = true;
    upload.createDate = createDate;
    upload.editpermission = "0";
    upload.options = ChatAttachmentUploads::chatUploadOption();
    (void)StorageServiceLogic::uploadFileByFile(upload);
}

// "/<root name>/rest" with the root name written as the server's root word.
std::string serverPathOfPick(const std::string& path, const std::string& rootName, std::string_view rootWord) {
    const std::string prefix = "/" + rootName;
    // With root name "Shared" and root word "SHAREFILE", "/Shared/docs/a.txt" becomes "/SHAREFILE"
    // plus "/docs/a.txt". A path under another root comes back unchanged.
    if (!path.starts_with(prefix)) return path;
    return "/" + std::string(rootWord) + path.substr(prefix.size());
}

}  // namespace

// Built once, on first use. C++ makes that initialisation thread-safe, and the map is const
// afterwards, so the main thread and the global queue can share the reference.
const pf::StringMap& ChatAttachmentUploads::chatUploadOption() {
    static const pf::StringMap option{{std::string(UploadCommandBuilder::kChatPictureOption), "1"}};
    return option;
}

std::optional<ChatAttachment> ChatAttachmentUploads::fromFilePick(const pf::Value& pick, const std::string& roomPath) {
    auto file = fileInformation::initWithCoder(pick.get(std::string(FilePickNotification::kFileKey)));
    std::string path = pick.get(std::string(FilePickNotification::kPathKey)).toString();
    if (!file || path.empty()) return std::nullopt;
    // The root comparisons below, here and in serverPathOfPick(), expect a leading slash.
    if (!path.starts_with('/')) path = "/" + path;
    const bool isFolder = pick.get(std::string(FilePickNotification::kIsFolderKey)).toBool();
    const std::string myFolderRoot = pf::localized("folder_name_myfolder2");
    // The pick's path starts with the localized root name, not the server's word, so the
    // comparison uses the localized text too.
    const bool fromMyFolder = path.starts_with("/" + myFolderRoot);
    ChatAttachment attachment;
    const auto config = commonAppDelegate::config();
    // A missing configuration or display dictionary is passed on as null.
    attachment.shownName = file->displayNameShow(config && config->displaynameShowDic ? &*config->displaynameShowDic : nullptr);
    if (fromMyFolder) {
        attachment.kind = ChatAttachment::Kind::myFolderCopy;
        const std::string folder = ChatPostFormat::attachmentFolder(roomPath);
        attachment.path = folder + "/" + attachment.shownName;
        // The function returns before the copy runs, so the task holds its own file record and
        // destination.
        pf::DispatchQueue::global()->async([file, destination = Path::urlPathFromPath(folder)] {
            (void)StorageServiceLogic::copyFile(file, destination, nullptr, 1, chatUploadOption());
        });
        return attachment;
    }
    attachment.kind = isFolder ? ChatAttachment::Kind::shareFolder : ChatAttachment::Kind::shareFile;
    attachment.path = serverPathOfPick(path, pf::localized("folder_name_sharefolder2"),
                                       isFolder ? "SHAREFOLDER" : "SHAREFILE");
    return attachment;
}

// The image is encoded on the calling thread. There is no file on the device behind it, so
// localFile stays empty.
ChatAttachment ChatAttachmentUploads::cameraPhoto(const pf::Image& photo, const std::string& roomPath) {
    ChatAttachment attachment = deviceAttachment(roomPath, kPhotoExtension, ChatAttachment::Kind::photo);
    (void)StorageServiceLogic::uploadImage(photo.jpegData(1.0), Path::urlPathFromPath(attachment.path), pf::Date::now(),
                                           chatUploadOption());
    return attachment;
}

ChatAttachment ChatAttachmentUploads::cameraMovie(const std::string& movieFile, const std::string& roomPath) {
    ChatAttachment attachment = deviceAttachment(roomPath, kMovieExtension, ChatAttachment::Kind::movie);
    attachment.localFile = movieFile;
    // The name was fixed before the task starts, so the path returned to the caller is the one the
    // upload uses. The task works on copies and doesn't depend on the caller's strings.
    pf::DispatchQueue::global()->async([attachment, movieFile] { queueFileUpload(attachment, movieFile, pf::Date::now()); });
    return attachment;
}

// Every item with a media URL is uploaded, but a post holds one attachment, so each item replaces
// the one before. A photo, an item without URL and a movie give two uploads and return the movie.
std::optional<ChatAttachment> ChatAttachmentUploads::albumItems(const pf::Value::Array& items,
                                                                const std::string& roomPath) {
    std::optional<ChatAttachment> last;
    for (const pf::Value& item : items) {
        const std::string file = item.get(std::string(VeskImagePickerControllerDelegate::kMediaURL)).toString();
        if (file.empty()) continue;
        const bool photo = item.get(std::string(VeskImagePickerControllerDelegate::kMediaType)).toString() == VeskImagePickerControllerDelegate::kTypePhoto;
        ChatAttachment attachment = deviceAttachment(roomPath, photo ? kPhotoExtension : kMovieExtension,
                                                     photo ? ChatAttachment::Kind::photo : ChatAttachment::Kind::movie);
        attachment.localFile = file;
        // An item without a creation date is stamped with the current time.
        const pf::Date* created = item.get(std::string(VeskImagePickerControllerDelegate::kCreateDate)).asDate();
        queueFileUpload(attachment, file, created ? *created : pf::Date::now());
        // Moved only after the upload has been queued, since queueFileUpload() still reads the
        // path and name.
        last = std::move(attachment);
    }
    return last;
}

}  // namespace qv
