/*
 * Builds a folder screen's menu from a snapshot of the screen's state and sends the choice back to
 * the screen. The sheet and the state of the menu button come from the same snapshot, so both
 * follow the same rules. Deletion goes in steps: the menu item calls the screen, a confirmation
 * opens, and only its confirm button leads to the real deletion. Blocks that run after a sheet or
 * alert is answered hold the screen weakly and do nothing once it is gone.
 */
#include "browser/FolderScreenMenu.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/DirectoryBaseViewController.h"
#include "browser/FolderMenuRules.h"
#include "browser/PasteRules.h"
#include "common/AlertView.h"
#include "common/QVTableView.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/foundation/Localization.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

namespace {

// shownFolder and rows point into the screen, so the state is for immediate use and must not be
// kept once the folder or the list may change.
FolderMenuRules::ScreenState stateOf(DirectoryBaseViewController& screen) {
    const auto config = commonAppDelegate::config();
    FolderMenuRules::ScreenState state;
    state.shownFolder = screen.currentDirInfo.get();
    state.rows = &screen.dataArray;
    state.searchEnabled = screen.searchEnabled();
    state.isCanCreateFolder = screen.isCanCreateFolder;
    state.sortBtnEnable = screen.sortBtnEnable();
    // Without a configuration the trash counts as usable.
    state.canUseTrash = !config || config->canUseTrash;
    const PasteRules paste(screen);
    state.canShowPaste = paste.canShowPasteInDir(screen.currentDirInfo.get());
    // Asked only where paste is shown, so canPaste implies canShowPaste.
    state.canPaste = state.canShowPaste && paste.canPasteInDir(screen.currentDirInfo.get());
    return state;
}

}  // namespace

void FolderScreenMenu::openMenu() {
    screen_.searchCancel();
    const auto weak = screen_.weakScreen();
    std::vector<std::string> titles;
    std::vector<SheetView::Block> blocks;
    std::vector<bool> enabled;
    for (const auto& item : FolderMenuRules::items(stateOf(screen_))) {
        titles.push_back(pf::localized(item.key));
        enabled.push_back(item.enabled);
        // Copied, because the block runs after this loop's item is gone.
        const auto action = item.action;
        blocks.emplace_back([weak, action] {
            const auto screen = weak.lock();
            if (!screen) return;
            if (action == FolderMenuRules::Action::deleteFolder) {
                screen->toDeleteDir();
            } else {
                screen->actionSheetTag(kFolderMenuTag, static_cast<int64_t>(action), nullptr);
            }
        });
    }
    (void)SheetView::sheetWithTitle(pf::localized("word_menu"), "", titles, blocks, enabled,
                                    pf::localized("button_cancel_japanese"), [weak] {
                                        // Cancel reaches the same dispatcher, with -1 in place of
                                        // an action value.
                                        if (const auto screen = weak.lock()) screen->actionSheetTag(kFolderMenuTag, -1, nullptr);
                                    });
}

bool FolderScreenMenu::enableMenuButton() const { return FolderMenuRules::enableMenuButton(stateOf(screen_)); }

void FolderScreenMenu::toDeleteDir() {
    if (screen_.checkDisabled() || !screen_.currentDirInfo) return;
    const auto config = commonAppDelegate::config();
    const auto* names = config && config->displaynameShowDic ? &*config->displaynameShowDic : nullptr;
    const auto weak = screen_.weakScreen();
    (void)AlertView::alertWithTitle(screen_.currentDirInfo->displayNameShow(names),
                                    pf::localized("message_question_null_folder_delete"),
                                    pf::localized("menu_file_delete"),
                                    [weak] {
                                        if (const auto screen = weak.lock()) screen->toDeleteDirReal();
                                    },
                                    pf::localized("alert_cancel"), {});
}

void FolderScreenMenu::toDeleteDirReal() {
    // The folder is read now, not when the question was asked, so it may be null by this time.
    if (!screen_.currentDirInfo) return;
    commonAppDelegate::showActivitor();
    (void)StorageServiceLogic::deleteFile(Path::urlPathFromPath(fileInformation::textOf(screen_.currentDirInfo->uk)));
    // Runs whatever the deletion returned; without a table the step is skipped.
    if (const auto table = screen_.tableView()) screen_.didSelectRowAtIndexPath(*table, pf::IndexPath::forRow(0, 0));
    commonAppDelegate::hideActivitor();
}

}  // namespace qv
