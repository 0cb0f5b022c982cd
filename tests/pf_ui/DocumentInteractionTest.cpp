// Offering a file to other applications: the open-in menu, the pick, the hand-over and the
// delegate's calls.
#include "support/TempFolder.h"
#include "support/UiTest.h"

#include "platform/foundation/FileUtil.h"
#include "platform/ui/DocumentInteractionController.h"
#include "platform/ui/DocumentInteractionControllerDelegate.h"
#include "platform/ui/OpenInMenuViewController.h"
#include "platform/ui/OtherApplications.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using pf::DocumentInteractionController;

// Records the calls; may drop the controller it is handed when sending ends.
class RecordingDelegate : public pf::DocumentInteractionControllerDelegate {
public:
    void documentInteractionControllerWillPresentOpenInMenu(DocumentInteractionController&) override {
        calls.push_back("present");
    }
    void documentInteractionControllerDidDismissOpenInMenu(DocumentInteractionController&) override {
        calls.push_back("dismiss");
    }
    void willBeginSendingToApplication(DocumentInteractionController&, const std::string& application) override {
        calls.push_back("begin " + application);
    }
    // The name is read before held is reset, because that reset may destroy the controller the
    // reference points to. Nothing may use the controller after it.
    void didEndSendingToApplication(DocumentInteractionController& controller, const std::string& application) override {
        calls.push_back("end " + application + " " + controller.name());
        held.reset();
    }
    std::vector<std::string> calls;
    // The reference that keeps the controller alive between calls. Tests reset it, directly or
    // through the last callback, to see what happens once the controller is gone.
    std::shared_ptr<DocumentInteractionController> held;
};

class DocumentInteractionTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Three kinds of taker: one for the file's type, one for another type, and one with an
        // empty type list, which is offered the PDF as well.
        pf::OtherApplications::install({"Viewer", "com.example.viewer", {"pdf"}});
        pf::OtherApplications::install({"Notes", "com.example.notes", {"txt"}});
        pf::OtherApplications::install({"Drive", "com.example.drive", {}});
        // The name has a space and an upper-case extension on purpose: the space has to survive
        // the trip through a URL, and the extension has to match the lower-case "pdf" above.
        file = folder.path("Q3 report.PDF");
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(file, std::string("%PDF-1.4")));
        delegate->held = DocumentInteractionController::interactionControllerWithURL(
            DocumentInteractionController::fileURLWithPath(file));
        delegate->held->setDelegate(delegate);
    }

    // Null both when nothing is presented and when the presented controller is of another type, so
    // callers must test the result.
    std::shared_ptr<pf::OpenInMenuViewController> menu() const {
        return std::dynamic_pointer_cast<pf::OpenInMenuViewController>(root->presentedViewController());
    }
    // Without a menu the list is empty, so a comparison fails with a readable message and no null
    // pointer is followed.
    std::vector<std::string> menuNames() const {
        std::vector<std::string> names;
        if (const auto shown = menu()) {
            for (const auto& application : shown->applications()) names.push_back(application.name);
        }
        return names;
    }

    qvtest::TempFolder folder;
    std::string file;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(DocumentInteractionTest, APickHandsTheFileOverAndTheDelegateHearsBeginDismissEnd) {
    ASSERT_TRUE(delegate->held->presentOpenInMenuFromRect(root->view()->bounds(), *root->view(), true));
    driver.settle();
    EXPECT_EQ(menuNames(), (std::vector<std::string>{"Viewer", "Drive"})) << "the extension's case is ignored";
    // The refused second call makes no callback either: the list of calls checked below holds a
    // single "present".
    EXPECT_FALSE(delegate->held->presentOpenInMenuFromRect({}, *root->view(), false)) << "shown already";

    // Weak on purpose: a strong copy would keep the controller alive and the expiry check below
    // could not pass.
    const std::weak_ptr<DocumentInteractionController> controller = delegate->held;
    ASSERT_TRUE(driver.tap("Viewer")) << driver.lastError();
    // Sending begins before the menu is reported as dismissed, and the end comes last. The file
    // name in the last entry was read from the controller, so it was still alive during that
    // callback.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"present", "begin com.example.viewer", "dismiss",
                                                         "end com.example.viewer Q3 report.PDF"}));
    EXPECT_TRUE(controller.expired()) << "released by its delegate from the last callback";
    EXPECT_EQ(root->presentedViewController(), nullptr);
    const auto handed = pf::OtherApplications::handedOver();
    ASSERT_EQ(handed.size(), 1U);
    EXPECT_EQ(handed[0].application, "com.example.viewer");
    EXPECT_EQ(handed[0].url, DocumentInteractionController::fileURLWithPath(file));
    // Checked before the content is dereferenced in the next line; the bytes must equal what SetUp
    // wrote.
    ASSERT_TRUE(handed[0].content);
    EXPECT_EQ(std::string(handed[0].content->begin(), handed[0].content->end()), "%PDF-1.4");
}

// Both ways of closing run on the same controller, so the second pass also shows that a cancelled
// menu can be presented again.
TEST_F(DocumentInteractionTest, CancelOrATapBesideTheMenuClosesItWithoutAHandOver) {
    for (const bool tapBeside : {false, true}) {
        // The calls of the first pass would otherwise still be in the list compared below.
        delegate->calls.clear();
        ASSERT_TRUE(delegate->held->presentOpenInMenuFromRect({}, *root->view(), false));
        driver.settle();
        if (tapBeside) {
            ASSERT_TRUE(driver.tapAt(pf::Point{20, 40})) << driver.lastError();
        } else {
            ASSERT_TRUE(driver.tap(pf::OpenInMenuViewController::kCancelTitle)) << driver.lastError();
        }
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"present", "dismiss"})) << tapBeside;
        EXPECT_FALSE(delegate->held->isMenuVisible());
        EXPECT_FALSE(delegate->held->chooseApplication("Viewer")) << "no menu to pick from";
    }
    EXPECT_TRUE(pf::OtherApplications::handedOver().empty());
}

TEST_F(DocumentInteractionTest, NoMenuWithoutAnApplicationForTheFileOrAWindow) {
    const auto text = DocumentInteractionController::interactionControllerWithURL(
        DocumentInteractionController::fileURLWithPath(folder.path("notes")));
    // Takes away the applications from SetUp, above all Drive with its empty type list, so that
    // the one left wants "txt" and nothing else.
    pf::OtherApplications::reset();
    pf::OtherApplications::install({"Notes", "com.example.notes", {"txt"}});
    EXPECT_FALSE(text->presentOpenInMenuFromRect({}, *root->view(), false)) << "no extension, no taker";
    pf::View loose;
    EXPECT_FALSE(delegate->held->presentOpenInMenuFromRect({}, loose, false));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // A refused presentation does not reach the delegate at all, not even with "present".
    EXPECT_TRUE(delegate->calls.empty());
}

// The menu stays on screen without its controller, because the root view controller is what
// presents it. The pick then closes it, but with the controller gone there is no hand-over and no
// "dismiss" or "end" call, although the delegate itself is still alive.
TEST_F(DocumentInteractionTest, APickAfterTheControllerIsGoneOnlyClosesTheMenu) {
    ASSERT_TRUE(delegate->held->presentOpenInMenuFromRect({}, *root->view(), false));
    driver.settle();
    delegate->held.reset();  // nobody holds it while its menu shows
    ASSERT_TRUE(driver.tap("Drive")) << driver.lastError();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"present"}));
    EXPECT_TRUE(pf::OtherApplications::handedOver().empty());
}

TEST(FileUrlTest, PathsSurviveTheRoundTripAndOtherUrlsHaveNoPath) {
    // The first path holds a real space and a literal "%20". The percent sign must itself be
    // escaped, or decoding would turn "%20.pdf" into " .pdf" and the round trip would fail.
    for (const std::string path : {"/tmp/a b/%20.pdf", "/tmp/\xe8\xb3\x87\xe6\x96\x99.pdf", "/"}) {
        const std::string url = DocumentInteractionController::fileURLWithPath(path);
        EXPECT_EQ(url.find(' '), std::string::npos) << url;
        EXPECT_EQ(DocumentInteractionController::pathOfFileURL(url), path);
    }
    EXPECT_EQ(DocumentInteractionController::pathOfFileURL("file://localhost/tmp/x"), "/tmp/x");
    // Refused in turn for another scheme, a host other than localhost, an escaped zero byte and an
    // escape that is not hexadecimal. The refusal shows as an empty path.
    for (const std::string other : {"http://host/tmp/x", "file://other/tmp/x", "file:///tmp/%00x", "file:///tmp/%zz"}) {
        EXPECT_EQ(DocumentInteractionController::pathOfFileURL(other), "") << other;
    }
}

}  // namespace
