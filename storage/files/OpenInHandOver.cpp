/*
 * Builds a document-interaction controller for the exported copy, parks it with the application
 * delegate and tries its open-in menu, with one alert as the fallback for a missing view and a
 * refused menu alike.
 */
#include "storage/files/OpenInHandOver.h"

#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/Settings.h"
#include "storage/facade/FileKindIcons.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/DocumentInteractionController.h"
#include "platform/ui/View.h"

namespace qv {

bool OpenInHandOver::presentOpenInMenu(const std::string& exportFile, const std::string& displayName) {
    using pf::DocumentInteractionController;
    const auto controller =
        DocumentInteractionController::interactionControllerWithURL(DocumentInteractionController::fileURLWithPath(exportFile));
    // Stored before the menu is shown, because the local pointer ends with this function while the
    // menu stays up.
    commonAppDelegate::setStrongUIDocumentInteractionController(controller);
    controller->setDelegate(commonAppDelegate::settings());
    Settings::isSendingToApplication() = false;

    const auto view = commonAppDelegate::viewUseOpenUIDocumentInteractionController();
    if (view && controller->presentOpenInMenuFromRect(view->bounds(), *view, true)) return true;
    // The kind comes from the record's name, not from the copy's path.
    const int64_t fileType = FileKindIcons::getFileTypeByFileName(displayName);
    AlertView::alertWithTitle(pf::localized("title_error"), AppConfig::unableToOpenWithOtherAppMessageFileType(fileType));
    return false;
}

}  // namespace qv
