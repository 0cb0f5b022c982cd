// The slide pick panel against quorvane-server's slide folder, used through the driver as a
// person would; the panel is drawn into the build tree's test-output folder.
#include "browser/SlidePanelView.h"

#include "support/FacadeEmulatorTest.h"

#include "platform/foundation/TimeZone.h"
#include "platform/ui/Button.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

using Strings = std::vector<std::string>;

// Each test creates its panel through open(), after filling the server's folder if it needs
// content. What the panel shows is read back from its data array, its folder stack and its table
// cells.
class SlidePanelViewTest : public test::FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        // Date texts depend on the time zone, so it is fixed for the tests and put back in
        // TearDown.
        pf::TimeZone::setDefault("UTC");
    }
    void TearDown() override {
        // The panel is closed and released while the window and server of the base class still
        // exist. A test that never opened one has nothing to close.
        if (panel) panel->close();
        panel.reset();
        pf::TimeZone::resetDefault();
        FacadeEmulatorTest::TearDown();
    }

    // Opened as the file browser opens it.
    void open() {
        // The panel is shown before it is given its folder, and settle lets the listing and the
        // resulting redraw finish before a test looks at the rows.
        panel = SlidePanelView::create();
        panel->setTitle(pf::localized("pdfpicker_root_myslide"));
        panel->show(pf::InterfaceOrientation::Portrait);
        auto slides = std::make_shared<fileInformation>();
        slides->fileType = 1;
        slides->uk = std::string(SlidePanelView::kSlideFolderUk);
        panel->accessFolder(slides, nullptr);
        driver.settle();
    }

    // The slide folder with a sub-folder and three slide lists.
    void fillSlideFolder() {
        const auto slides = folder("", ".MySlide.");
        // The mixed case matters: a plain byte comparison would put "Deck B" before "deck a",
        // while the panel is expected to ignore case and list folders first.
        file(slides.id, "deck a.slist");
        file(slides.id, "Deck B.slist");
        file(folder(slides.id, "2026").id, "Q1.slist");
    }

    Strings shown() const {
        Strings names;
        for (const auto& entry : panel->dataArrayQV()) names.push_back(entry->displayNameShow());
        return names;
    }
    // The keys run from the slide folder down to the folder on display, so the last one is the
    // folder whose rows are shown.
    Strings stack() const {
        Strings keys;
        for (const auto& entry : panel->infoArray()) keys.push_back(fileInformation::textOf(entry->uk));
        return keys;
    }
    std::shared_ptr<pf::TableViewCell> cell(int64_t row) const {
        return panel->tableview()->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
    }
    // The cast gives null if the tagged view is not a button. The row must have a cell, since its
    // pointer is used unchecked.
    std::shared_ptr<pf::Button> tick(int64_t row) const {
        return std::dynamic_pointer_cast<pf::Button>(cell(row)->viewWithTag(SlidePanelView::kTickTag));
    }

    void drawPanel(const std::string& name) {
        driver.settle();
        const std::string folderPath = std::string(QV_SCREENSHOT_DIR);
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(pf::FileUtil::createDirectories(folderPath));
        pf::Error error;
        ASSERT_TRUE(pf::Renderer::writePNG(*window, folderPath + "/" + name + ".png", 2, &error)) << error.message;
    }

    std::shared_ptr<SlidePanelView> panel;
};

// The listing of a folder that does not exist yet raises no alert, and the folder still goes on
// the stack. That entry is what lets the later refresh ask for the same folder again.
TEST_F(SlidePanelViewTest, BeforeTheSlideFolderExistsThePanelIsEmptyAndWorksOnIt) {
    open();
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(panel->btnBack()->isHidden());
    EXPECT_EQ(stack(), (Strings{"/FOLDER/.MySlide."}));
    EXPECT_EQ(targets(), (Strings{"GET /FOLDER/.MySlide."}));
    EXPECT_EQ(alertText(), "(none)");

    // The owner made the folder and refreshes: the stack stays, the rows come.
    fillSlideFolder();
    panel->refreshFolderList();
    EXPECT_EQ(shown(), (Strings{"2026", "deck a.slist", "Deck B.slist"}));
    EXPECT_EQ(stack(), (Strings{"/FOLDER/.MySlide."}));
}

TEST_F(SlidePanelViewTest, FoldersOpenBackGoesUpAndOnlyTheTickButtonTicksAFile) {
    fillSlideFolder();
    open();
    ASSERT_EQ(shown(), (Strings{"2026", "deck a.slist", "Deck B.slist"}));
    EXPECT_FALSE(tick(0)->isEnabled()) << "a folder cannot be ticked";

    // Row 1 is a file, and tapping it must leave the selection at -1; rows open folders, while
    // files are chosen with the tick button.
    ASSERT_TRUE(driver.tapRow(panel->tableview(), pf::IndexPath::forRow(1, 0)));
    EXPECT_EQ(panel->selectIndex(), -1) << "tapping a file's row does nothing";
    ASSERT_TRUE(driver.tap(tick(2)));
    EXPECT_EQ(panel->selectIndex(), 2);
    // The button does not toggle: a second tap keeps row 2 selected.
    ASSERT_TRUE(driver.tap(tick(2)));
    EXPECT_EQ(panel->selectIndex(), 2) << "the ticked file stays ticked";
    EXPECT_TRUE(tick(2)->isSelected());
    EXPECT_FALSE(tick(1)->isSelected());
    panel->refreshFolderList();
    EXPECT_EQ(panel->selectIndex(), -1) << "a refresh clears the tick";

    ASSERT_TRUE(driver.tapRow(panel->tableview(), pf::IndexPath::forRow(0, 0)));
    EXPECT_EQ(shown(), (Strings{"Q1.slist"}));
    EXPECT_EQ(stack(), (Strings{"/FOLDER/.MySlide.", "/FOLDER/.MySlide./2026"}));
    EXPECT_FALSE(panel->btnBack()->isHidden());

    ASSERT_TRUE(driver.tap(panel->btnBack()));
    EXPECT_EQ(shown(), (Strings{"2026", "deck a.slist", "Deck B.slist"}));
    EXPECT_EQ(stack(), (Strings{"/FOLDER/.MySlide."}));
    EXPECT_TRUE(panel->btnBack()->isHidden());
    // The recorder is emptied first, so a request found afterwards can only come from this goBack
    // call.
    server->recorder().clear();
    panel->goBack();
    EXPECT_TRUE(targets().empty()) << "back on a stack of one does nothing";

    // Names are compared with their case here, although the sort order ignores it.
    EXPECT_TRUE(panel->fileAlreadyExistWithName("Deck B.slist"));
    EXPECT_FALSE(panel->fileAlreadyExistWithName("deck b.slist"));
}

TEST_F(SlidePanelViewTest, AFailedListingChangesNothing) {
    fillSlideFolder();
    open();
    // The fault covers only the sub-folder and is added after the slide folder has been listed.
    // The new folder may go on the stack only once its listing has succeeded; otherwise the stack
    // and the rows would describe different folders.
    qvserver::FaultRule rule;
    rule.pathPattern = "/FOLDER/.MySlide./2026";
    rule.status = 500;
    server->faults().add(rule);
    ASSERT_TRUE(driver.tapRow(panel->tableview(), pf::IndexPath::forRow(0, 0)));
    EXPECT_EQ(shown(), (Strings{"2026", "deck a.slist", "Deck B.slist"}));
    EXPECT_EQ(stack(), (Strings{"/FOLDER/.MySlide."}));
    EXPECT_EQ(alertText(), "(none)");
}

// An ordinary file gives its date and time to the minute. An entry with a running copy gives the
// text of displayTime unchanged, and an entry without a date gives an empty text.
TEST_F(SlidePanelViewTest, DateTextsKeepDateAndTimeAndDropTheSize) {
    fileInformation listed;
    listed.lastModifiedTime = "Mon, 14 Dec 2026 10:05:00 GMT";
    listed.fileSize = 2048;
    EXPECT_EQ(SlidePanelView::dateText(listed), "2026-12-14 10:05");
    fileInformation copying;
    copying.actionType = "COPY";
    copying.actionFileType = "1";
    copying.actionProgress = "40%";
    EXPECT_EQ(SlidePanelView::dateText(copying), StorageServiceLogic::displayTime(&copying).value());
    EXPECT_EQ(SlidePanelView::dateText(fileInformation()), "");
}

TEST_F(SlidePanelViewTest, ThePanelDrawnWithItsPictures) {
    fillSlideFolder();
    open();
    // Row 0 is the folder 2026 and row 1 the file "deck a.slist", so both kinds of row picture are
    // covered.
    const std::pair<const char*, std::shared_ptr<pf::Button>> pictured[] = {
        {"back", panel->btnBack()},
        {"new slide list", panel->btnAddFile()},
        {"new folder", panel->btnAddFolder()},
        {"folder row", tick(0)},
        {"file row", tick(1)},
    };
    for (const auto& [name, button] : pictured) {
        ASSERT_TRUE(button) << name;
        EXPECT_FALSE(button->currentImage().isNull()) << name << " shows a picture";
    }
    // The tick is set before the first drawing so that the picture includes a selected row;
    // opening row 0 then gives the second drawing its sub-folder.
    ASSERT_TRUE(driver.tap(tick(1)));
    drawPanel("slide-panel");
    ASSERT_TRUE(driver.tapRow(panel->tableview(), pf::IndexPath::forRow(0, 0)));
    drawPanel("slide-panel-sub-folder");  // with the back button
}

}  // namespace
}  // namespace qv
