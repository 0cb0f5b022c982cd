#pragma once
// Where the attachment of a chat post comes from, and what reaches the server before the post
// names it (every upload and copy with "isChatUploadPic"):
//
//   file picker: a Share Folder file or folder ─▶ named where it is ("/SHAREFILE/…", "/SHAREFOLDER/…")
//                a My Folder file ─▶ copied into the room's "Attachment_Folder" (a global queue)
//   camera:      a photo ─▶ JPEG at quality 1.0, queued as "<yyyyMMddHHmmss_SSS>.jpg"
//                a movie ─▶ moved aside (do_not_delete_moved), queued as "<…>.mov" (a global queue)
//   album:       each item ─▶ moved aside and queued as ".jpg" (a photo) or ".mov" (anything else)
//
// Uploads are queued for the storage client's worker, which reports how they went; the post
// may be sent before they finish. The attachment made is a value: the album's work runs on a
// thread of its own and hands it to the main thread. No state.

#include "chat/ChatAttachment.h"

#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ChatAttachmentUploads {
public:
    ChatAttachmentUploads() = delete;

    static const pf::StringMap& chatUploadOption();
    // The pick of "insert_file_or_folder_path_notification"; a My Folder file's copy starts.
    // Nothing for a pick without a record or path. Main thread.
    [[nodiscard]] static std::optional<ChatAttachment> fromFilePick(const pf::Value& pick, const std::string& roomPath);
    // Main thread: the photo's upload is queued before this returns.
    [[nodiscard]] static ChatAttachment cameraPhoto(const pf::Image& photo, const std::string& roomPath);
    // The movie's file is moved aside and queued on a global queue.
    [[nodiscard]] static ChatAttachment cameraMovie(const std::string& movieFile, const std::string& roomPath);
    // The photo picker's items, queued in order (any thread but the main one); the last one's
    // attachment, nothing for no usable item.
    [[nodiscard]] static std::optional<ChatAttachment> albumItems(const pf::Value::Array& items,
                                                                  const std::string& roomPath);
};

}  // namespace qv
