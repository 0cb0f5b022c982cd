#include "browser/UploadCategorySelectionDialogRenewClear.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/MultiSelectDialogIOS7.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "storage/StorageServiceLogic.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"

namespace qv {

namespace {

std::shared_ptr<MultiSelectDialogIOS7>& sharedDialog() {
    static auto* dialog = new std::shared_ptr<MultiSelectDialogIOS7>;  // main thread; leaked on purpose
    return *dialog;
}

struct SetFolder {
    std::string key;
    std::string line;
};

std::vector<SetFolder> setFolders() {
    std::vector<SetFolder> set;
    auto record = commonAppDelegate::configDefine();
    if (!record) return set;
    const std::vector<std::string> folders{record->uploadFolderOfAlbum.get(), record->uploadFolderOfMemo.get(),
                                           record->uploadFolderOfRecorder.get(), record->uploadFolderOfFvrt.get()};
    const std::vector<std::string> names = Settings::uploadCategories();
    for (size_t i = 0; i < folders.size(); ++i) {
        if (folders[i].empty()) continue;
        const std::string name = i < names.size() ? names[i] : std::string();
        set.push_back({UploadCategorySelectionDialogRenewClear::categoryKeys()[i], name + ": " + folders[i]});
    }
    return set;
}

void clearTicked(const std::vector<SetFolder>& listed, const std::vector<int64_t>& ticked) {
    for (const int64_t row : ticked) {
        if (row < 0 || row >= static_cast<int64_t>(listed.size())) continue;
        fileInformation record;
        record.uk = listed[static_cast<size_t>(row)].key;
        StorageServiceLogic::clearOneUploadSet(record);
    }
}

void confirm(const std::vector<SetFolder>& listed, std::vector<int64_t> ticked) {
    if (ticked.empty()) {
        AlertView::alertWithMessage(pf::localized("message_select_any_functions"));
        return;
    }
    AlertView::alertWithTitle("", pf::localized("message_reset_upfolder"), pf::localized("alert_ok"),
                              [listed, ticked] { clearTicked(listed, ticked); }, pf::localized("alert_cancel"), {});
}

}  // namespace

const std::vector<std::string>& UploadCategorySelectionDialogRenewClear::categoryKeys() {
    static const std::vector<std::string> keys{"UK_TODAYALBUM", "UK_TODAYMEMO", "UK_TODAYRECORDER", "UK_FVRTFOLDER"};
    return keys;
}

void UploadCategorySelectionDialogRenewClear::showWithTmpUploadFolder(const std::optional<std::string>&) {
    const std::vector<SetFolder> listed = setFolders();
    if (listed.empty()) return;
    auto dialog = MultiSelectDialogIOS7::create();
    dialog->setTitle(pf::localized("button_reset_upfolder"));
    std::vector<std::string> lines;
    for (const auto& entry : listed) lines.push_back(entry.line);
    dialog->changeDataArrayQV(lines);
    dialog->setOnButtonTouchUpInside([listed](PlovikAlertView& shown, int64_t index) {
        auto* list = dynamic_cast<MultiSelectDialogIOS7*>(&shown);
        const std::vector<int64_t> ticked = list ? list->selectedIndexs() : std::vector<int64_t>();
        sharedDialog().reset();
        if (index == 0) confirm(listed, ticked);
    });
    sharedDialog() = dialog;
    dialog->show(pf::Application::shared().statusBarOrientation());
}

std::shared_ptr<MultiSelectDialogIOS7> UploadCategorySelectionDialogRenewClear::shownDialog() { return sharedDialog(); }

}  // namespace qv
