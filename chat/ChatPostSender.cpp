/*
 * Builds a chat post from a text and an optional attachment and uploads it in one call. The body
 * is built and measured first, then the marker is made, and marker, text and attachment path give
 * the name. A failure in either check returns before the upload is put together.
 */
#include "chat/ChatPostSender.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TextUtil.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/chat/ChatPostFormat.h"

namespace qv {

namespace {

constexpr int64_t kChatTextUploadType = 2;

}  // namespace

int64_t ChatPostSender::send(const std::string& roomPath, const std::string& text,
                             const std::optional<ChatAttachment>& attachment) {
    const std::optional<std::string> attachmentPath = attachment ? std::optional(attachment->path) : std::nullopt;
    const std::string body = attachmentPath ? ChatPostFormat::buildChatContentXML(
                                                  text, *attachmentPath, ChatPostFormat::lastPathComponent(*attachmentPath))
                                            : ChatPostFormat::buildChatContentXML(text, ChatPostFormat::kNoAttachment,
                                                                                  ChatPostFormat::kNoAttachment);
    // The limit applies to the finished XML, not to the typed text, and counts UTF-16 units: an
    // emoji outside the basic plane takes two.
    if (pf::utf16Length(body) > ChatPostFormat::kMaxBodyUnits) return kTooLong;
    const auto record = commonAppDelegate::configDefine();
    const auto marker = ChatPostFormat::makeMarker(record ? record->deviceID.get() : std::string());
    if (!marker) return kNoMarker;
    const std::string name = ChatPostFormat::postName(*marker, text, attachmentPath);
    // The month's folder follows the clock at the moment of sending.
    const std::string path = Path::urlPathFromPath(ChatPostFormat::postFolder(roomPath, pf::Date::now()) + "/" + name);
    UploadCommandBuilder::MemoryUpload upload;
    upload.data = encodeTextFileData(body);
    upload.datePath = path;
    upload.urlPath = path;
    upload.uploadType = kChatTextUploadType;
    upload.displayName = name;
    upload.newFlag = true;
    return StorageServiceLogic::uploadFileNewMemoApi(upload);
}

}  // namespace qv
