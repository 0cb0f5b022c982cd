#pragma once
// The choice of the functions that are to upload into a folder ("menu_set_upfolder" of a
// folder's file menu): one shared instance shows a select-all list of the functions the
// server leaves on (album, memo book, recorder; favourites always) under the folder's name.
//
//   OK, nothing ticked ─▶ "message_select_any_functions", the dialog stays
//   OK ─▶ the ticked functions' folders set to this folder (the record saved after each),
//         "uploadSetClearBtnReset" posted once, "message_set_upfolder", closed
//   Cancel ─▶ closed, nothing stored
//
// Main thread only.

#include "common/PlovikAlertViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class MultiSelectDialogHaveALLIOS7;

class UploadCategorySelectionDialogRenew : public PlovikAlertViewDelegate,
                                          public std::enable_shared_from_this<UploadCategorySelectionDialogRenew> {
public:
    // The one instance, made on first use.
    static std::shared_ptr<UploadCategorySelectionDialogRenew> shared();
    // showWithTmpUploadFolder:alertViewTitleName:delegate: — the folder's server path and shown name.
    static void showWithTmpUploadFolder(const std::string& tmpUploadFolder, const std::string& alertViewTitleName);

    // The function indexes behind the ticked data rows (row n ≥ 1 is position n − 1 of
    // `rowIndexes`; the select-all row 0 and rows past the list count for nothing).
    static std::vector<int64_t> functionsOfTickedRows(const std::vector<int64_t>& ticked,
                                                      const std::vector<int64_t>& rowIndexes);

    std::string tmpUploadFolder;
    std::string alertViewTitle;
    // The function index behind each data row, in row order.
    const std::vector<int64_t>& rowIndexes() const { return rowIndexes_; }
    // The dialog on screen, if any.
    const std::shared_ptr<MultiSelectDialogHaveALLIOS7>& dialog() const { return dialog_; }

    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;

private:
    void show();
    void store(const std::vector<int64_t>& chosen);

    std::vector<int64_t> rowIndexes_;
    std::shared_ptr<MultiSelectDialogHaveALLIOS7> dialog_;
};

}  // namespace qv
