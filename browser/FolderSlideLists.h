#pragma once
// The slide-list work a folder screen starts from its file menu ("pdfpicker_menu_create_slidelist"
// on a PDF or picture row): the slide panel on the slide folder "/FOLDER/.MySlide.", in which
// the user makes a new slide list from the row or adds the row to a chosen list.
//
//   openSlidePanelView → panel shown on the slide folder
//     → add-file button → name dialog (field tag 101017) → createNewSildeFile
//          → PDF: the page viewer in mode 1 (it writes the list) | picture: a one-slide list uploaded
//     → add-folder button → new-folder dialog → the folder made in the panel's folder
//     → OK with a list ticked → the list downloaded
//          → PDF: the page viewer in mode 3 | picture: the list uploaded again with the picture added
//     → any button closes the panel
//
// The object lives while its panel is shown (the panel's button block holds it, and it only
// looks at the panel) and goes with the panel, however the panel goes. Uploads are synchronous
// inside the activity overlay. Main thread only.

#include "common/PlovikAlertViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class DirectoryBaseViewController;
class SlidePanelView;
class fileInformation;

class FolderSlideLists : public PlovikAlertViewDelegate, public std::enable_shared_from_this<FolderSlideLists> {
public:
    static constexpr int64_t kListNameFieldTag = 101017;
    static constexpr int64_t kNewListUploadType = 12;

    // Shows the slide panel for the row over the screen, opened on the slide folder; the
    // object driving it, for tests (nullptr when nothing was shown).
    static std::shared_ptr<FolderSlideLists> openSlidePanelView(const std::shared_ptr<DirectoryBaseViewController>& screen,
                                                                const std::shared_ptr<fileInformation>& row);

    // The panel's add-file and add-folder buttons.
    void addSlideNewFile();
    void addSlideNewFolder();
    // The name dialog's OK: a new list of that name in the panel's folder.
    void createNewSildeFile(const std::string& typedName);
    // The panel's buttons: OK (0) adds the row to the ticked list; any button closes the panel.
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;

    // A new list at `path` ("/FOLDER/…") holding the row's picture alone.
    void goToSlideSaveForImage(const std::string& path);
    // The list (its text in the run-time settings) uploaded again with the row's picture added.
    void goToSlideSaveForImage3(const fileInformation& list);
    // The file texts of the two saves; nullopt for a held list that is not a slide list.
    std::string createUploadSlideXmlDataForImage() const;
    std::optional<std::string> createUploadSlideXmlData3() const;

    // The panel while its host holds it.
    std::shared_ptr<SlidePanelView> panel() const { return panel_.lock(); }

private:
    FolderSlideLists(std::weak_ptr<DirectoryBaseViewController> screen, std::shared_ptr<fileInformation> row);
    void showPanel();
    void closePanel();
    void addToChosenList();
    void addToList(const std::shared_ptr<fileInformation>& list, const std::optional<std::string>& text);
    void upload(const std::string& xml, const std::string& serverPath, const std::string& displayName,
                const fileInformation* replaced);
    std::string pictureSlidePath() const;

    std::weak_ptr<DirectoryBaseViewController> screen_;
    std::shared_ptr<fileInformation> row_;
    std::weak_ptr<SlidePanelView> panel_;
};

}  // namespace qv
