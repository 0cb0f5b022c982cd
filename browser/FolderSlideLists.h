#pragma once
// The slide-list work a folder screen starts from its file menu ("pdfpicker_menu_create_slidelist"
// on a PDF or picture row): the slide panel on the slide folder, where the user makes a new
// slide list from the row or adds the row to a chosen list. Main thread only.

#include <memory>

namespace qv {

class DirectoryBaseViewController;
class fileInformation;

class FolderSlideLists {
public:
    FolderSlideLists() = delete;

    // Shows the slide panel for the row over the screen, opened on "/FOLDER/.MySlide.".
    static void openSlidePanelView(const std::shared_ptr<DirectoryBaseViewController>& screen,
                                   const std::shared_ptr<fileInformation>& row);
};

}  // namespace qv
