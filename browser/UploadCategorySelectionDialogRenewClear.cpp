/*
 * Lets the user pick, among the functions that have an upload folder, those whose folder is to be
 * emptied. show() skips functions without a folder, so row positions differ from function indexes;
 * clearIndexs keeps the mapping, and the button handler uses it to turn ticked rows back into
 * indexes. The emptying waits for a second question and works on its own copy of the indexes,
 * independent of the dialog, which is gone by then.
 */
#include "browser/UploadCategorySelectionDialogRenewClear.h"

#include "browser/UploadCategorySelectionDialogRenew.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "common/AlertView.h"
#include "common/MultiSelectDialogHaveALLInfoIOS7.h"
#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <string>

namespace qv {

namespace {

constexpr int64_t kResetOkButton = 0;

void resetChosen(const std::vector<int64_t>& indexes) {
    // The folders are emptied before the post, so an observer that rereads the settings finds them
    // cleared. The post goes out even without settings.
    if (const auto settings = commonAppDelegate::settings()) settings->clearUploadFolder(indexes);
    pf::NotificationCenter::defaultCenter().post(std::string(StorageServiceLogic::kUploadSetClearBtnReset));
}

}  // namespace

std::shared_ptr<UploadCategorySelectionDialogRenewClear> UploadCategorySelectionDialogRenewClear::shared() {
    // Held by shared_ptr because show() needs weak_from_this().
    static auto* instance = new std::shared_ptr<UploadCategorySelectionDialogRenewClear>(
        std::make_shared<UploadCategorySelectionDialogRenewClear>());  // main thread; leaked on purpose
    return *instance;
}

void UploadCategorySelectionDialogRenewClear::showWithTmpUploadFolder(const std::vector<int64_t>& preselected) {
    shared()->show(preselected);
}

void UploadCategorySelectionDialogRenewClear::show(const std::vector<int64_t>& preselected) {
    const auto settings = commonAppDelegate::settings();
    const std::vector<std::string> names = Settings::uploadCategories();
    std::vector<std::string> paths;
    std::vector<std::string> captions;
    std::vector<int64_t> ticked;
    // The instance is reused, so entries left from an earlier showing would shift the row mapping.
    clearIndexs.clear();
    realSelectedIndexes.clear();
    for (size_t index = 0; settings && index < names.size(); ++index) {
        const std::string chosen = settings->chosenUploadFolder(static_cast<int64_t>(index));
        if (chosen.empty()) continue;
        paths.push_back(Path::txtForLanguageFromPath(chosen));
        captions.push_back(names[index]);
        clearIndexs.push_back(static_cast<int64_t>(index));
        if (std::find(preselected.begin(), preselected.end(), static_cast<int64_t>(index)) != preselected.end()) {
            // Row 0 is select-all, so the size after the push is the row number. With folders set
            // for functions 0 and 2, clearIndexs is {0, 2} and a preselected 2 ticks row 2.
            ticked.push_back(static_cast<int64_t>(clearIndexs.size()));
        }
    }
    if (!preselected.empty() && preselected.size() == clearIndexs.size()) ticked.push_back(0);
    dialog_ = MultiSelectDialogHaveALLInfoIOS7::create();
    dialog_->setDelegate(weak_from_this());
    dialog_->changeDataArrayQV(std::move(paths));
    dialog_->setInfoArray(std::move(captions));
    dialog_->setSelectedIndexs(std::move(ticked));
    dialog_->setTitle(pf::localized("word_select_functions_to_reset"));
    dialog_->show(pf::Application::shared().statusBarOrientation());
}

void UploadCategorySelectionDialogRenewClear::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog,
                                                                             int64_t clickedButtonAtIndex) {
    std::vector<int64_t> chosen;
    if (clickedButtonAtIndex == kResetOkButton && dialog_) {
        chosen = UploadCategorySelectionDialogRenew::functionsOfTickedRows(dialog_->selectedIndexs(), clearIndexs);
        if (chosen.empty()) {
            AlertView::alertWithMessage(pf::localized("message_select_any_functions"));
            // Returning before close() keeps both the dialog and clearIndexs usable for another
            // try.
            return;
        }
        realSelectedIndexes = chosen;
    }
    // Closed before the reset, since dialog_ may hold the last reference to this object.
    dialog.close();
    dialog_.reset();
    // Empty here means any button other than OK.
    if (chosen.empty()) return;
    AlertView::alertWithTitle("", pf::localized("message_reset_upfolder"), pf::localized("alert_ok"),
                              [chosen] { resetChosen(chosen); }, pf::localized("alert_cancel"), {});
}

}  // namespace qv
