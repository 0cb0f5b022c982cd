#pragma once
// Opening a favourite shortcut (kind 21) through the open-file dispatcher: its content is read
// and parsed (FvrtFileInfo), its target found, and the target opened.
//
//   content ─┬─ offline shortcut: the local file at the record's fullPath, only inside the
//            │  device's shortcut folder (OfflineShortcutStore); unreadable ─▶ end
//            └─ else the memory download under the overlay; not 1 ─▶ end
//   no path and no key ─▶ "title_error" / "message_unknown_shortcut"
//   offline target (2, 3) not kept: no job of its top folder switched on, or the job's file
//            map without it (a folder: kept with every folder on its way; a file: its key in
//            the map and its folder's stored listing holding it) ─▶ alert; an offline shortcut
//            file is deleted and the lists refreshed ("FOLDER_NEED_REFRESH")
//   another user's My Folder ─▶ "message_can_not_enter_for_other_user_myfoler"
//   folder (0, 2) ─▶ the delegate's fvrtFileOpen:; other link types ─▶ end
//   file (1, 3): "willOpenFvrtFile"; the real file (server lookup or the offline listing);
//            "isFvrtFileOpenUpFolder" ─▶ fvrtFileOpen:; share files take the share folders'
//            read-only marks; editableFvrt:; "isFvrtFileOpenOtherApp" and sending allowed ─▶
//            another application; else the dispatcher opens the target (read-only unless
//            editable)
//
// Main thread only; the job's file map is read under the engine's job lock.

#include <memory>
#include <optional>
#include <string>

namespace pf {
class NavigationController;
}

namespace qv {

struct FvrtFileInfo;
struct OpenFileOption;
class fileInformation;

class ShortcutOpening {
public:
    ShortcutOpening() = delete;

    static void open(const std::shared_ptr<fileInformation>& shortcutFile, const std::shared_ptr<OpenFileOption>& option,
                     const std::shared_ptr<pf::NavigationController>& navigationController);

    // The local file of an offline shortcut when it lies inside the device's shortcut folder.
    static std::optional<std::string> offlineShortcutFile(const fileInformation& shortcutFile);
};

}  // namespace qv
