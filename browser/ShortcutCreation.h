#pragma once
// Favourite shortcuts made from a folder screen's selected row ("menu_file_shortcut_add"),
// the folder of a folder shortcut opened on the screen (fvrtFileOpen:), and an offline
// shortcut taken off the device.
//
//   addShortCutFile: no route and not offline ─▶ "Network Error"
//       record (link type 3 or 1, less the row's file type; path and key) ─▶ bytes, name
//       offline target ─▶ the device store: written ─▶ favourites rebuilt; exists ─▶ the replace
//                         question ("alert_yes" writes anyway; either answer rebuilds);
//                         failed ─▶ "title_error"
//       server target  ─▶ upload type 7 into the favourites folder ("uptype" 0 when replacing):
//                         1 ─▶ listed again; 5 ─▶ the replace question, "alert_yes" ─▶ tag 2300
//                         (again, replacing); 22 ─▶ the chosen folder forgotten, once more into
//                         "/FOLDER/.Favorite." (22 again: "message_sharefolder_gone");
//                         10, 23, 24, 26, 27 ─▶ their alerts; others ─▶ nothing
//
// Main thread only.

#include "storage/offline/OfflineShortcutStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class DirectoryBaseViewController;
class fileInformation;
struct FvrtFileInfo;

class ShortcutCreation {
public:
    ShortcutCreation() = delete;

    // The confirmation tag whose first button makes the server shortcut again, replacing.
    static constexpr int64_t kReplaceShortcutTag = 2300;

    // The shortcut record of a row: link type, target path and key.
    static FvrtFileInfo shortcutOf(const fileInformation& row);
    // "custom_shortcut_name" of the target's name, then ".{ext}.fvrt" ("unknown" without an
    // extension) or ".folder.fvrt".
    static std::string fileNameOf(const fileInformation& row);
    // addShortCutFile: — of the screen's selected row.
    static void addShortCutFile(DirectoryBaseViewController& screen, bool replace);
    // createOfflineFvrtFile:filedata:isForceWrite:
    static OfflineShortcutStore::Write createOfflineFvrtFile(const std::optional<std::string>& name,
                                                             const std::optional<pf::Bytes>& data, bool force);
    // fvrtFileOpen: — the folder a folder shortcut names, opened on the screen.
    static void fvrtFileOpen(DirectoryBaseViewController& screen, const FvrtFileInfo& shortcut);
    // An offline shortcut row taken off the device and the list, without a request; false
    // (nothing done) for any other row.
    static bool deleteOfflineShortcut(DirectoryBaseViewController& screen, const std::shared_ptr<fileInformation>& row);
};

}  // namespace qv
