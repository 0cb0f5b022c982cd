#pragma once
// The rename of a folder screen's selected row: the name dialog (field tag 101011, the row's
// shown name filled in) and, on its OK button, the rename itself (confirmation tag 600). A
// file keeps its extension (a shortcut its target's) and may not take a name another row of
// the list has; an offline favourite is renamed on the device; anything else is moved on the
// server under the activity overlay, and on success the list (or a search's hits) is
// refreshed. While the dialog is on screen the per-user record marks it (isShowRenameDialog,
// renameDialog); cancel leaves the mark. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pf {
class AlertController;
}

namespace qv {

class DirectoryBaseViewController;
class fileInformation;

class RenameDialog {
public:
    RenameDialog() = delete;

    static constexpr int64_t kRenameTag = 600;
    // The option key that carries the typed name to the confirmation handler.
    static constexpr std::string_view kNameFieldKey = "TEXTFIELD_RENAME";

    static std::shared_ptr<pf::AlertController> open(DirectoryBaseViewController& screen, const fileInformation& row);
    // Tag 600: clears the dialog's mark; index 0 renames the selected row to `name`.
    static void answer(DirectoryBaseViewController& screen, int64_t buttonIndex, const std::string& name);
    // What a folder screen does after a server rename or move: a search-result screen at its
    // hits searches again, any other screen lists its folder again at once.
    static void refreshAfterServerChange(DirectoryBaseViewController& screen);

private:
    static void renameFile(DirectoryBaseViewController& screen, const std::shared_ptr<fileInformation>& row,
                           const std::string& name);
    static void renameFolder(DirectoryBaseViewController& screen, const fileInformation& row, const std::string& name);
    static void renameOfflineFavourite(DirectoryBaseViewController& screen, fileInformation& row,
                                       const std::string& newName);
};

}  // namespace qv
