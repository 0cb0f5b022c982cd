#pragma once
// The reset of the chosen upload folders (the settings screen's reset button): one shared
// instance shows a select-all list of the functions whose upload folder is chosen, each with
// its folder as the localised path and the function's name above it.
//
//   OK, nothing ticked ─▶ "message_select_any_functions", the dialog stays
//   OK ─▶ the dialog closes and the question "message_reset_upfolder" stands alone:
//         "alert_ok" ─▶ the ticked functions' folders emptied (the record saved after each),
//         "uploadSetClearBtnReset" posted once; "alert_cancel" ─▶ nothing reset
//   Cancel ─▶ closed
//
// Main thread only.

#include "common/PlovikAlertViewDelegate.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class MultiSelectDialogHaveALLInfoIOS7;

class UploadCategorySelectionDialogRenewClear
    : public PlovikAlertViewDelegate,
      public std::enable_shared_from_this<UploadCategorySelectionDialogRenewClear> {
public:
    // The one instance, made on first use.
    static std::shared_ptr<UploadCategorySelectionDialogRenewClear> shared();
    // showWithTmpUploadFolder:delegate: — the function indexes to tick beforehand.
    static void showWithTmpUploadFolder(const std::vector<int64_t>& preselected = {});

    // The function index behind each data row, in row order.
    std::vector<int64_t> clearIndexs;
    // The function indexes the user chose to reset.
    std::vector<int64_t> realSelectedIndexes;
    // The dialog on screen, if any.
    const std::shared_ptr<MultiSelectDialogHaveALLInfoIOS7>& dialog() const { return dialog_; }

    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;

private:
    void show(const std::vector<int64_t>& preselected);

    std::shared_ptr<MultiSelectDialogHaveALLInfoIOS7> dialog_;
};

}  // namespace qv
