/*
 * Shows the given folder as current directory and makes going back leave the screen.
 */
#include "browser/UploadSetShareViewController.h"


namespace qv {

UploadSetShareViewController::UploadSetShareViewController(const std::shared_ptr<fileInformation>& folder) {
    currentDirInfo = folder;
}

void UploadSetShareViewController::goBack() { leaveScreen(); }

}  // namespace qv
