/*
 * Fills in the folder viewer: the left button gets its back title again on each appearance, after
 * the base class has run, and goBack goes straight to leaveScreen.
 */
#include "browser/ChatFolderOpenShareViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"

namespace qv {

ChatFolderOpenShareViewController::ChatFolderOpenShareViewController(const std::shared_ptr<fileInformation>& /*folder*/) {}

void ChatFolderOpenShareViewController::viewWillAppear(bool animated) {
    ShareViewController::viewWillAppear(animated);
    leftButton()->setTitle(pf::localized("button_back"));
    leftButton()->sizeToFit();
}

void ChatFolderOpenShareViewController::goBack() { leaveScreen(); }

}  // namespace qv
