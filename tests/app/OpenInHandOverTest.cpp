// Handing a file to another application: the application delegate keeps the controller, the
// run-time settings end the hand-over, the facade's small members.
#include "app/QuorvaneAppDelegate.h"
#include "calendar/CalendarViewController.h"
#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "storage/files/OpenInHandOver.h"

#include "support/UiTest.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/DocumentInteractionController.h"
#include "platform/ui/OpenInMenuViewController.h"
#include "platform/ui/OtherApplications.h"
#include "platform/ui/Renderer.h"

#include <memory>
#include <optional>
#include <string>

namespace {

using pf::DocumentInteractionController;
using qv::commonAppDelegate;

// Fixture with a small PDF copy ready for export, one other application that takes it, and the
// application delegate and run-time settings that a hand-over reaches through process-wide
// accessors.
class OpenInHandOverTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // With an empty table, texts appear as their keys, so the tests can expect "title_error"
        // rather than a translated title.
        pf::Localization::setTable({});
        delegate->window = window;
        pf::Application::shared().setDelegate(delegate);
        commonAppDelegate::setSettings(settings);
        // "pdf" is the only type taken, so a .zip path finds no application to receive it.
        pf::OtherApplications::install({"Viewer", "com.example.viewer", {"pdf"}});
        exported = qv::Path::fullPathOfTempFile("Q3 report.pdf", "export", true);
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(exported, std::string("%PDF-1.4")));
        // The settings act as the controller's delegate during a hand-over, so they are given the
        // path of the copy that has to go when it ends.
        settings->exportTmpFileName.set(exported);
    }
    // Undoes SetUp before the base class tears down, so the next test does not find this fixture's
    // settings through the global accessor.
    void TearDown() override {
        commonAppDelegate::setSettings(nullptr);
        pf::Localization::clearTable();
        ScreenTest::TearDown();
    }

    // Declared first, so it is constructed before the delegate and settings are created and
    // destroyed only after them.
    pf::TemporarySandbox sandbox;
    std::shared_ptr<qv::QuorvaneAppDelegate> delegate = qv::QuorvaneAppDelegate::create();
    std::shared_ptr<qv::Settings> settings = qv::Settings::create();
    std::string exported;
};

// Follows a successful hand-over from start to end: the delegate owns the controller, the pick
// passes on the bytes, then both the copy and the controller go.
TEST_F(OpenInHandOverTest, APickedApplicationGetsTheCopyWhichIsThenDeletedAndTheControllerReleased) {
    ASSERT_TRUE(qv::OpenInHandOver::presentOpenInMenu(exported, "Q3 report.pdf"));
    driver.settle();
    // Only a weak reference leaves the block below. The strong one ends with the if, so it cannot
    // keep the controller alive and spoil the later check for its release.
    std::weak_ptr<DocumentInteractionController> held;
    if (const auto controller = delegate->diCtrl()) {
        held = controller;
        EXPECT_EQ(controller->delegate(), settings);
        EXPECT_EQ(controller->URL(), DocumentInteractionController::fileURLWithPath(exported));
    }
    // Also fails if the delegate never had a controller, because an unassigned weak pointer counts
    // as expired.
    ASSERT_FALSE(held.expired()) << "held by the application delegate";
    EXPECT_TRUE(driver.isShowing("Q3 report.pdf"));
    const std::string folder = std::string(QV_SCREENSHOT_DIR);
    ASSERT_TRUE(pf::FileUtil::createDirectories(folder));
    pf::Error error;
    ASSERT_TRUE(pf::Renderer::writePNG(*window, folder + "/open-in-menu.png", 2, &error)) << error.message;

    ASSERT_TRUE(driver.tap("Viewer")) << driver.lastError();
    EXPECT_TRUE(held.expired()) << "the settings let the delegate drop it";
    EXPECT_FALSE(pf::FileUtil::exists(exported));
    // The file is already deleted here, so its content is checked in the record of the hand-over.
    // The size is asserted first because the next lines index element 0.
    const auto handed = pf::OtherApplications::handedOver();
    ASSERT_EQ(handed.size(), 1U);
    ASSERT_TRUE(handed[0].content);
    EXPECT_EQ(std::string(handed[0].content->begin(), handed[0].content->end()), "%PDF-1.4");
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(OpenInHandOverTest, AMenuClosedWithoutAPickAlsoDeletesTheCopyAndReleases) {
    // The flag is shared by all Settings objects, so an earlier hand-over can leave it true.
    // Cancelling must delete the copy even when starting from that state.
    qv::Settings::isSendingToApplication() = true;  // left over from an earlier hand-over
    ASSERT_TRUE(qv::OpenInHandOver::presentOpenInMenu(exported, "Q3 report.pdf"));
    driver.settle();
    ASSERT_TRUE(driver.tap(pf::OpenInMenuViewController::kCancelTitle)) << driver.lastError();
    EXPECT_EQ(delegate->diCtrl(), nullptr);
    EXPECT_FALSE(pf::FileUtil::exists(exported));
    EXPECT_TRUE(pf::OtherApplications::handedOver().empty());
}

TEST_F(OpenInHandOverTest, AFileNoApplicationTakesGetsTheAlertOfItsKind) {
    // No file is written at this path. It ends in ".pdf.zip", and the refusal shows as a false
    // result plus an alert.
    ASSERT_FALSE(qv::OpenInHandOver::presentOpenInMenu(exported + ".zip", "Q3 report.zip"));
    driver.settle();
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "title_error");
    EXPECT_EQ(qvtest::visibleAlertMessage(driver), "message_no_app_can_open3");
    // The settings still name this copy, so its survival shows that a refused hand-over does not
    // run the clean-up that ends a presented one.
    EXPECT_TRUE(pf::FileUtil::exists(exported));
}

TEST_F(OpenInHandOverTest, TheFacadeKeepsTheControllerAndKnowsTheViewsAndTheCalendarScreen) {
    auto controller = DocumentInteractionController::interactionControllerWithURL("file:///a.pdf");
    const std::weak_ptr<DocumentInteractionController> weak = controller;
    // Moving the pointer gives up the test's own reference, so the weak pointer now tells whether
    // the delegate alone keeps the controller alive.
    commonAppDelegate::setStrongUIDocumentInteractionController(std::move(controller));
    EXPECT_FALSE(weak.expired()) << "owned by the delegate";
    commonAppDelegate::setStrongUIDocumentInteractionController(nullptr);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(commonAppDelegate::viewUseOpenUIDocumentInteractionController(), root->view());
    EXPECT_EQ(commonAppDelegate::getThumbnailImageTable(), nullptr);

    auto calendar = std::make_shared<qv::CalendarViewController>();
    // Constructing the screen does not register it. Registration comes with loading the view, as
    // the next two lines show.
    EXPECT_EQ(commonAppDelegate::calendarController(), nullptr);
    calendar->loadViewIfNeeded();
    EXPECT_EQ(commonAppDelegate::calendarController(), calendar) << "registered when made";
    calendar.reset();
    EXPECT_EQ(commonAppDelegate::calendarController(), nullptr) << "held weakly";

    // The view is looked up through the application's delegate, so without one the answer is null.
    pf::Application::shared().setDelegate(nullptr);
    EXPECT_EQ(commonAppDelegate::viewUseOpenUIDocumentInteractionController(), nullptr);
}

// The caller stops with the error and shows its reason.
std::optional<pf::Error> checkedGroupName(const std::string& name) {
    // Despite its name, throwError returns the error as a value, which becomes the optional's
    // content. An empty optional means that the name is accepted.
    if (name.empty()) return commonAppDelegate::throwError("GroupNameException", "message_group_name_empty");
    return std::nullopt;
}

// The first argument of throwError arrives as the domain and the second as the message, with no
// user info. "Sales" gives an empty optional, hence the EXPECT_FALSE.
TEST_F(OpenInHandOverTest, AThrownErrorReachesTheCallerWithItsNameAndReason) {
    EXPECT_FALSE(checkedGroupName("Sales"));
    const auto error = checkedGroupName("");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "GroupNameException");
    EXPECT_EQ(error->message, "message_group_name_empty");
    EXPECT_EQ(error->userInfo, nullptr);
}

}  // namespace
