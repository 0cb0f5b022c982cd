#pragma once
// The reset of the set upload folders: one shared list dialog of each function whose upload
// folder is set (album, memo, recorder, favourites) with that folder; the user ticks the ones
// to reset and confirms. None ticked: "message_select_any_functions". Otherwise the question
// "message_reset_upfolder", and on "alert_ok" each ticked folder is cleared through the storage
// facade (clearOneUploadSet), which saves the record and posts "uploadSetClearBtnReset".
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class MultiSelectDialogIOS7;

class UploadCategorySelectionDialogRenewClear {
public:
    UploadCategorySelectionDialogRenewClear() = delete;

    // The folder keys the facade clears, in list order.
    static const std::vector<std::string>& categoryKeys();
    // Shows the dialog (the settings screen passes no folder and no delegate); nothing when no
    // upload folder is set.
    static void showWithTmpUploadFolder(const std::optional<std::string>& tmpUploadFolder);
    // The dialog on screen, if any.
    static std::shared_ptr<MultiSelectDialogIOS7> shownDialog();
};

}  // namespace qv
