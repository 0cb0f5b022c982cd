/*
 * Lets a person tick which functions upload to a chosen folder and saves the answer. One shared
 * instance carries the folder, the title and the row mapping from the call that opens the dialog
 * to the button callback. Functions switched off by the server are left out of the rows, so row
 * numbers and function indexes differ, and rowIndexes_ translates between them.
 */
#include "browser/UploadCategorySelectionDialogRenew.h"

#include "common/AlertView.h"
#include "common/MultiSelectDialogHaveALLIOS7.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace qv {

namespace {

constexpr int64_t kChoiceOkButton = 0;

// Whether the server leaves the function on: album, memo book and recorder have switches.
bool functionOffered(const ConfigInfo* record, size_t index) {
    // Without a configuration record every function is offered. The cases depend on the order of
    // Settings::uploadCategories, so a reordering there must be repeated here.
    if (!record) return true;
    switch (index) {
    case 0: return record->disableAlbum.load() == 0;
    case 1: return record->disableMemo.load() == 0;
    case 2: return record->disableRecorder.load() == 0;
    default: return true;
    }
}

}  // namespace

std::shared_ptr<UploadCategorySelectionDialogRenew> UploadCategorySelectionDialogRenew::shared() {
    // Held by a shared_ptr because show() hands out weak_from_this, which needs a shared owner;
    // being leaked, it is not destroyed at exit.
    static auto* instance = new std::shared_ptr<UploadCategorySelectionDialogRenew>(
        std::make_shared<UploadCategorySelectionDialogRenew>());  // main thread; leaked on purpose
    return *instance;
}

// Row 0 stands for no single function, so functions start at row 1. If function 0 is switched off
// and rowIndexes is {1, 2, 3}, ticks {0, 1, 3} give {1, 3}. Rows beyond the mapping are skipped.
std::vector<int64_t> UploadCategorySelectionDialogRenew::functionsOfTickedRows(const std::vector<int64_t>& ticked,
                                                                             const std::vector<int64_t>& rowIndexes) {
    std::vector<int64_t> chosen;
    for (const int64_t row : ticked) {
        if (row >= 1 && row - 1 < static_cast<int64_t>(rowIndexes.size())) {
            chosen.push_back(rowIndexes[static_cast<size_t>(row - 1)]);
        }
    }
    return chosen;
}

void UploadCategorySelectionDialogRenew::showWithTmpUploadFolder(const std::string& tmpUploadFolder,
                                                                 const std::string& alertViewTitleName) {
    const auto instance = shared();
    // Set before show(), which reads the title at once; the folder is read later, when OK stores
    // the choice.
    instance->tmpUploadFolder = tmpUploadFolder;
    instance->alertViewTitle = alertViewTitleName;
    instance->show();
}

void UploadCategorySelectionDialogRenew::show() {
    const auto record = commonAppDelegate::configDefine();
    const std::vector<std::string> names = Settings::uploadCategories();
    std::vector<std::string> rows;
    std::vector<pf::Value> indexValues;
    // The instance is reused, so the mapping of the previous dialog must go first, or the new rows
    // would translate to old functions.
    rowIndexes_.clear();
    for (size_t index = 0; index < names.size(); ++index) {
        if (!functionOffered(record.get(), index)) continue;
        rows.push_back(names[index]);
        rowIndexes_.push_back(static_cast<int64_t>(index));
        indexValues.emplace_back(static_cast<int64_t>(index));
    }
    dialog_ = MultiSelectDialogHaveALLIOS7::create();
    // The dialog gets a weak reference, while dialog_ keeps the dialog itself from this side.
    dialog_->setDelegate(weak_from_this());
    dialog_->changeDataArrayKD(std::move(rows));
    dialog_->setDataArrayIndexArray(std::move(indexValues));
    dialog_->setTitle(alertViewTitle);
    dialog_->show(pf::Application::shared().statusBarOrientation());
}

void UploadCategorySelectionDialogRenew::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog,
                                                                        int64_t clickedButtonAtIndex) {
    if (clickedButtonAtIndex == kChoiceOkButton && dialog_) {
        const std::vector<int64_t> chosen = functionsOfTickedRows(dialog_->selectedIndexs(), rowIndexes_);
        if (chosen.empty()) {
            AlertView::alertWithMessage(pf::localized("message_select_any_functions"));
            // Returns before close(), so the dialog stays open with its ticks and the person can
            // choose again. Any button other than OK closes it and stores nothing.
            return;
        }
        store(chosen);
    }
    // Closed before dialog_ is reset, because dialog_ may hold the last reference to the object
    // that the parameter refers to.
    dialog.close();
    dialog_.reset();
}

void UploadCategorySelectionDialogRenew::store(const std::vector<int64_t>& chosen) {
    if (const auto settings = commonAppDelegate::settings()) {
        settings->selectedUploadCategoryIndexes = chosen;
        settings->saveUploadFolder(tmpUploadFolder);
    }
    // Posted after the settings are changed, so an observer that reads them finds the new choice.
    pf::NotificationCenter::defaultCenter().post(std::string(StorageServiceLogic::kUploadSetClearBtnReset));
    AlertView::alertWithMessage(pf::localized("message_set_upfolder"));
}

}  // namespace qv
