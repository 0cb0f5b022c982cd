#pragma once
// The folder menu of a folder screen: the sheet the right button opens (sort, search, new
// folder, and the deletion of the empty folder shown in an edition without trash), whether
// that button is enabled, and the deletion of the folder shown with its confirmation.
// The chosen item goes to the screen's action-sheet dispatcher (tag 1901 and the item's
// index); the deletion runs here. Owned by its screen, which outlives it. Main thread.

#include <cstdint>

namespace qv {

class DirectoryBaseViewController;

class FolderScreenMenu {
public:
    static constexpr int64_t kFolderMenuTag = 1901;

    // screen: the owner (a plain back reference).
    explicit FolderScreenMenu(DirectoryBaseViewController& screen) : screen_(screen) {}

    // Closes the search bar, then shows the applicable items (only cancel when none applies).
    void openMenu();
    [[nodiscard]] bool enableMenuButton() const;
    // Asks before deleting the folder shown, unless the screen's function is switched off.
    void toDeleteDir();
    // Deletes the folder shown (the facade reports a failure) and returns to its parent.
    void toDeleteDirReal();

private:
    DirectoryBaseViewController& screen_;
};

}  // namespace qv
