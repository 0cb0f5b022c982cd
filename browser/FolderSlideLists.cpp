#include "browser/FolderSlideLists.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/DirectoryBaseViewController.h"
#include "storage/SlidePanelView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"

namespace qv {

void FolderSlideLists::openSlidePanelView(const std::shared_ptr<DirectoryBaseViewController>& screen,
                                          const std::shared_ptr<fileInformation>& row) {
    if (!screen || !row) return;
    auto panel = SlidePanelView::create();
    panel->setTitle(pf::localized("pdfpicker_root_myslide"));
    panel->show(pf::Application::shared().statusBarOrientation());
    auto slides = std::make_shared<fileInformation>();
    slides->fileType = 1;
    slides->uk = std::string(SlidePanelView::kSlideFolderUk);
    panel->accessFolder(slides, nullptr);
}

}  // namespace qv
