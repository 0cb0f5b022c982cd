/*
 * Asks for a folder name in an alert, compares it with the rows on display and has the storage
 * facade create the folder. The dialog and the creation are separate steps: open passes the typed
 * text to a callback, and createNewFolder takes the name together with the folder and its rows.
 * From just before the dialog is shown until one of its buttons is pressed, the shared
 * configuration record refers to it.
 */
#include "browser/NewFolderDialog.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextField.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

// The flag and the reference change together, so a set flag goes with a dialog. Without a
// configuration record nothing is marked, and the dialog still works.
void NewFolderDialog::markDialog(const std::shared_ptr<pf::AlertController>& dialog) {
    const auto record = commonAppDelegate::configDefine();
    if (!record) return;
    record->isShowRenameDialog = dialog != nullptr;
    record->renameDialog.set(dialog);
}

std::shared_ptr<pf::AlertController> NewFolderDialog::open(std::weak_ptr<pf::TextFieldDelegate> fieldDelegate,
                                                           std::function<void(const std::string& name)> create) {
    auto dialog = pf::AlertController::alertControllerWithTitle(pf::localized("word_folder_create"),
                                                                pf::localized("message_please_input_folder_name"),
                                                                pf::AlertControllerStyle::Alert);
    dialog->addTextFieldWithConfigurationHandler([&fieldDelegate](pf::TextField& field) {
        field.setPlaceholder(pf::localized("word_input_folder_name"));
        field.setTag(kNameFieldTag);
        field.setText(pf::localized("NewFolder_default_text"));
        field.setAutocapitalizationType(pf::TextAutocapitalizationType::None);
        field.setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        field.setDelegate(fieldDelegate);
    });
    // The dialog owns its actions, so a shared pointer captured in one would keep the dialog alive
    // through itself.
    const std::weak_ptr<pf::AlertController> weakDialog = dialog;
    dialog->addAction(pf::AlertAction::actionWithTitle(
        pf::localized("alert_ok"), pf::AlertActionStyle::Default, [weakDialog, create = std::move(create)](auto&) {
            // The mark is cleared before `create` runs, so an alert shown from there does not find
            // this dialog still marked.
            markDialog(nullptr);
            const auto shown = weakDialog.lock();
            if (shown && !shown->textFields().empty() && create) create(shown->textFields().front()->text());
        }));
    dialog->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_cancel"), pf::AlertActionStyle::Cancel,
                                                       [](auto&) { markDialog(nullptr); }));
    markDialog(dialog);
    QVCommon::showAlertController(dialog);
    return dialog;
}

bool NewFolderDialog::fileAlreadyExistWithName(const FileInfoList& rows, std::string_view name) {
    const auto config = commonAppDelegate::config();
    // Null when there is no configuration or no name table; the row's own method gets the pointer
    // either way.
    const auto* names = config && config->displaynameShowDic ? &*config->displaynameShowDic : nullptr;
    for (const auto& row : rows) {
        // An exact comparison: "Docs" does not clash with an existing "docs".
        if (row && row->displayNameShow(names) == name) return true;
    }
    return false;
}

bool NewFolderDialog::createNewFolder(const std::string& name, const fileInformation& shownFolder,
                                      const FileInfoList& rows) {
    // The duplicate test needs nothing but the rows passed in, so a folder missing from them is
    // not noticed here.
    if (fileAlreadyExistWithName(rows, name)) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_same_folder_name_exist"));
        return false;
    }
    if (!Path::checkFileName(name, false, nullptr)) return false;
    commonAppDelegate::showActivitor();
    // The parent's path and the new name are joined first and escaped together below: "/a" and "b
    // c" give "/a/b c" before escaping.
    const std::string folder = Path::pathFromUk(fileInformation::textOf(shownFolder.uk)) + "/" + name;
    (void)StorageServiceLogic::makeFolder(Path::urlPathFromPath(folder));
    commonAppDelegate::hideActivitor();
    return true;
}

}  // namespace qv
