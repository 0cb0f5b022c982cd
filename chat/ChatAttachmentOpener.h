#pragma once
// Opens the attachment a chat post names, from the post viewer (and the room's message lists):
//
//   a path that is not a Share Folder path (ChatPostFormat) ─▶ "alert" / "file_not_exist",
//                                                              nothing sent
//   a folder ("/SHAREFOLDER/…") ─▶ list its parent (overlay with close button, the facade's
//       alerts) ─┬─ failed: stop
//                ├─ the entry whose key is the path ─▶ the chat folder viewer
//                └─ none: "alert" / "message_folder_all_deleted"
//   a file ─▶ list its folder (written "/SHAREFOLDER/…"; a failure lists nothing) ─▶ the first
//       entry of a document, picture, sound, movie or text kind of that name ─┬─ none: "file_not_exist"
//       ├─ a folder: the chat folder viewer
//       └─ a file: the share folders' read-only marks brought up to date, then opened by the
//          facade alone ("willOpenChatTempFile"), read-only unless the user may edit it
//
// Main thread: the listings wait for their answers while the main loop turns.

#include <memory>
#include <string>

namespace pf {
class NavigationController;
}

namespace qv {

class fileInformation;

class ChatAttachmentOpener {
public:
    ChatAttachmentOpener() = delete;

    static void open(const std::string& attachmentPath, const std::shared_ptr<pf::NavigationController>& navigation);
    // The attached folder in the chat folder viewer, pushed.
    static void openFolder(const std::shared_ptr<fileInformation>& folder,
                           const std::shared_ptr<pf::NavigationController>& navigation);
};

}  // namespace qv
