// The browsing stretch, on the session the login screen opened: the facade lists a demo folder
// (folders first, each row with its kind code and icon) and gives its title, then the slide
// pick panel opens on the slide folder, a person enters a sub-folder, goes back and ticks a
// slide list; the panel is drawn into the "browse" folder of the output folder.
#include "app/road/Road.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "browser/SlidePanelView.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace qv::road {

namespace {

// Prints only and returns nothing, so a failed or empty listing shows in the output but does not
// change what pickSlideList returns. The rows come back through the second argument of
// getFolderInfo, and a folder without a title prints as "(none)".
void listFolder(const std::string& path) {
    FileInfoList rows;
    const int64_t result = StorageServiceLogic::getFolderInfo(path, rows, true, nullptr);
    std::printf("browse       list %-22s result %lld, %zu row(s)\n", path.c_str(), static_cast<long long>(result),
                rows.size());
    for (const auto& row : rows) {
        std::printf("browse         kind %2lld  %-26s %s\n", static_cast<long long>(row->fileExt),
                    row->displayNameShow().c_str(), StorageServiceLogic::getFileImageByFileInfo(*row).c_str());
    }
    const auto title = StorageServiceLogic::titlePathFromFileInfo({{"uk", path}, {"isOffLineMode", "0"}},
                                                                  "TABID_FOLDER", nullptr);
    std::printf("browse       title of %s: %s\n", path.c_str(), title.value_or("(none)").c_str());
}

// Joins the names of the rows the panel holds at this moment. The separator is left out while the
// text is still empty, so rows A and B give "A, B", and a panel without rows gives "(empty)"
// rather than a blank.
std::string shownRows(const SlidePanelView& panel) {
    std::string names;
    for (const auto& entry : panel.dataArrayQV()) names += (names.empty() ? "" : ", ") + entry->displayNameShow();
    return names.empty() ? "(empty)" : names;
}

}  // namespace

// The steps feed one another through short-circuit flags: a step that fails makes the later taps
// be skipped, yet the panel is still drawn, closed and cleaned up. The result is true only when
// the sign-in, both taps, the tick and the drawing all succeeded.
bool pickSlideList(const Context& context) {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub) return false;
    // Paired with removeCommandService near the end. The only early return stands before this
    // line, so a new return added below it would have to remove the service first.
    installCommandService(*hub);
    const int64_t signedIn = StorageServiceLogic::commonLogin(false);
    std::printf("browse       sign in again through the facade: result %lld\n", static_cast<long long>(signedIn));
    // Without a sign-in result of 1 the two listings are skipped, but the panel part still runs
    // and its lines are still printed.
    bool done = signedIn == 1;
    if (done) {
        listFolder("/FOLDER");
        listFolder("/FOLDER/Docs");
    }

    auto delegate = std::make_shared<pf::ApplicationDelegate>();
    delegate->window = std::make_shared<pf::Window>();
    delegate->window->setRootViewController(std::make_shared<pf::ViewController>());
    delegate->window->makeKeyAndVisible();
    pf::Application::shared().setDelegate(delegate);
    // The driver works on this window, so the window has its root controller and is visible before
    // the driver is made.
    pf::Driver driver(delegate->window);

    auto panel = SlidePanelView::create();
    panel->setTitle(pf::localized("pdfpicker_root_myslide"));
    panel->show(pf::InterfaceOrientation::Portrait);
    auto slides = std::make_shared<fileInformation>();
    slides->fileType = 1;
    slides->uk = std::string(SlidePanelView::kSlideFolderUk);
    panel->accessFolder(slides, nullptr);
    // The rows are read only after the driver has settled, so that the listing asked for by
    // accessFolder has had its chance to arrive.
    driver.settle();
    std::printf("browse       slide panel opened on %s: %s\n", std::string(SlidePanelView::kSlideFolderUk).c_str(),
                shownRows(*panel).c_str());
    // front() is reached only when there is a row, and row 0 is tapped only when it is a folder. A
    // slide list in first place therefore leaves entered false, and the back button is not tapped
    // either.
    const bool entered = !panel->dataArrayQV().empty() && panel->dataArrayQV().front()->isFolder() &&
                         driver.tapRow(panel->tableview(), pf::IndexPath::forRow(0, 0));
    std::printf("browse       tap the first folder: %s, back button %s\n", shownRows(*panel).c_str(),
                panel->btnBack()->isHidden() ? "hidden" : "shown");
    const bool back = entered && driver.tap(panel->btnBack());
    // Counted after the back tap, because the panel's rows change with the folder. The cast to
    // signed comes before the subtraction: three rows give 2, and no rows give -1, which leaves
    // the cell null instead of wrapping to a huge index.
    const int64_t lastRow = static_cast<int64_t>(panel->dataArrayQV().size()) - 1;
    const auto cell = lastRow >= 0 ? panel->tableview()->cellForRowAtIndexPath(pf::IndexPath::forRow(lastRow, 0)) : nullptr;
    const bool ticked = back && cell && driver.tap(cell->viewWithTag(SlidePanelView::kTickTag));
    // selectIndex is used as an index into the rows only when the tick tap succeeded; otherwise
    // "FAILED" is printed in place of the name.
    std::printf("browse       back, then tick the last slide list: %s (row %lld)\n",
                ticked ? panel->dataArrayQV()[static_cast<size_t>(panel->selectIndex())]->displayNameShow().c_str()
                       : "FAILED",
                static_cast<long long>(panel->selectIndex()));
    done = done && entered && back && ticked;

    const std::filesystem::path folder = stretchFolder(context, "browse");
    // Settles once more so the picture holds the state after the tick, and draws while the panel
    // is still open.
    driver.settle();
    const Drawing drawing = drawWindow(*delegate->window, folder, "slide-panel");
    std::printf("browse       drawn slide-panel %s\n", drawing.shown.c_str());
    panel->close();
    // Lets the closing finish while the command service is still installed; the service is removed
    // only afterwards.
    driver.settle();
    removeCommandService(*hub);
    return done && drawing.drawn;
}

}  // namespace qv::road
