/*
 * Hands the browser's menu rule, screen factories and folder-reset dialog to AppConfig and
 * ScreenRegistry, keyed by kind for the screens and the dialog. The picker factories set the
 * insert type first, then refresh the default data, and return the controller ready made.
 */
#include "browser/BrowserConnections.h"

#include "browser/FileLongPressMenu.h"
#include "browser/FileSelectViewController.h"
#include "browser/NetPrintInfoListViewController.h"
#include "browser/SlideSelectViewController.h"
#include "browser/UploadCategorySelectionDialogRenewClear.h"
#include "config/AppConfig.h"
#include "screens/ScreenRegistry.h"

#include <memory>

namespace qv {

void BrowserConnections::install() {
    AppConfig::installLongTouchMenuRule(&FileLongPressMenu::items);
    ScreenRegistry::install(ScreenKind::netPrintList, [] { return NetPrintInfoListViewController::create(); });
    ScreenRegistry::install(ScreenKind::slidePicker, [] {
        // Made anew on each call, so no insert type or data carries over from an earlier picker.
        auto picker = std::make_shared<SlideSelectViewController>();
        picker->fileInsertType = SlideSelectViewController::kAddToViewedList;
        picker->refreshDefaultDataArray();
        return picker;
    });
    // The two file pickers differ only in their insert type.
    for (const auto& [kind, pick] : {std::pair{ScreenKind::memoFilePicker, FileSelectViewController::kInsertIntoMemo},
                                     std::pair{ScreenKind::chatFilePicker, FileSelectViewController::kAttachToChat}}) {
        // Copies `pick` into the factory: the pair it names is gone once the loop ends, so a
        // reference would dangle.
        ScreenRegistry::install(kind, [pick = pick] {
            auto picker = std::make_shared<FileSelectViewController>();
            picker->fileInsertType = pick;
            picker->refreshDefaultDataArray();
            return picker;
        });
    }
    ScreenRegistry::installDialog(DialogKind::uploadFolderReset,
                                  [] { UploadCategorySelectionDialogRenewClear::showWithTmpUploadFolder(); });
}

}  // namespace qv
