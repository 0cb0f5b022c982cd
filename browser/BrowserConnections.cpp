#include "browser/BrowserConnections.h"

#include "browser/FileLongPressMenu.h"
#include "browser/NetPrintInfoListViewController.h"
#include "browser/UploadCategorySelectionDialogRenewClear.h"
#include "config/AppConfig.h"
#include "screens/ScreenRegistry.h"

#include <memory>

namespace qv {

void BrowserConnections::install() {
    AppConfig::installLongTouchMenuRule(&FileLongPressMenu::items);
    ScreenRegistry::install(ScreenKind::netPrintList, [] { return std::make_shared<NetPrintInfoListViewController>(); });
    ScreenRegistry::installDialog(DialogKind::uploadFolderReset,
                                  [] { UploadCategorySelectionDialogRenewClear::showWithTmpUploadFolder(); });
}

}  // namespace qv
