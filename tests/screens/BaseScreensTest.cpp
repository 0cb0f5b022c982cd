// The base screens, the modal presenter and the shared-instance registry.
#include "app/CubeMenuViewController.h"
#include "app/QuorvaneAppDelegate.h"
#include "common/Singleton.h"
#include "common/commonAppDelegate.h"
#include "screens/ActivityOverlay.h"
#include "screens/QVNavigationController.h"
#include "screens/QVViewController.h"
#include "screens/SafeModalViewControllerPresenter.h"

#include "support/UiTest.h"

#include "platform/graphics/Color.h"

#include <memory>

namespace {

// Counts how often the navigation controller announces a pop to this screen.
class PoppedScreen : public qv::QVViewController {
public:
    void willPopViewControllerAnimated() override { ++hooks; }
    int hooks = 0;
};

// Answers true to the one question by which the presenter tells a login screen from the others.
class LoginLike : public qv::QVViewController {
public:
    bool isLoginScreen() const override { return true; }
};

class BaseScreensTest : public qvtest::ScreenTest {};

// The stack is a root, first, second and a plain framework screen on top. Two single pops and one
// pop to the root then take it down to the root.
TEST_F(BaseScreensTest, OnlyAPlainPopRunsTheHookOfTheScreenOnTop) {
    auto first = std::make_shared<PoppedScreen>();
    auto second = std::make_shared<PoppedScreen>();
    auto navigation = qv::QVNavigationController::create(std::make_shared<qv::QVViewController>());
    window->setRootViewController(navigation);
    navigation->pushViewController(first, false);
    navigation->pushViewController(second, false);
    navigation->pushViewController(std::make_shared<pf::ViewController>(), false);

    // The framework class has no such hook, so the controller must check the type of the top
    // screen before it calls one.
    EXPECT_NE(navigation->popViewControllerAnimated(false), nullptr) << "a framework screen pops without a hook";
    EXPECT_EQ(navigation->popViewControllerAnimated(false), second);
    EXPECT_EQ(second->hooks, 1);
    // First is the top screen at this point, so a pop to the root that treated it like a plain pop
    // would raise its count to 1.
    navigation->popToRootViewControllerAnimated(false);
    EXPECT_EQ(first->hooks, 0) << "popping to the root runs no hook";
    EXPECT_TRUE(navigation->topIs<qv::QVViewController>());
}

TEST_F(BaseScreensTest, TheTopScreenDecidesTheOrientationsAndTheBackgroundIsShared) {
    auto navigation = qv::QVNavigationController::create(std::make_shared<qv::CubeMenuViewController>());
    window->setRootViewController(navigation);
    // The menu screen is on top and allows portrait only; the controller passes on that answer
    // instead of one of its own.
    EXPECT_EQ(navigation->supportedInterfaceOrientations(), unsigned{pf::InterfaceOrientationMaskPortrait});
    EXPECT_TRUE(navigation->topIs<qv::CubeMenuViewController>());
    EXPECT_FALSE(navigation->topIs<qv::QVViewController>()) << "the exact class, not a base";
    auto screen = std::make_shared<qv::QVViewController>();
    const pf::Color background = screen->view()->backgroundColor().value_or(pf::Color::clear());
    // Components are fractions of one, so 235 is held as 235/255 and multiplied back. The
    // tolerance absorbs the rounding.
    EXPECT_NEAR(background.light.r * 255, 235, 0.01);
    EXPECT_NEAR(background.light.b * 255, 241, 0.01);
    ASSERT_TRUE(background.dark);
    // With no negative components, a sum of zero means that each of the three is zero.
    EXPECT_EQ(background.dark->r + background.dark->g + background.dark->b, 0) << "black in the dark appearance";
    EXPECT_EQ(screen->edgesForExtendedLayout(), unsigned{pf::RectEdgeNone});
}

TEST_F(BaseScreensTest, TheModalPresenterPresentsAScreenOnceAndSparesTheLoginScreen) {
    using Presenter = qv::SafeModalViewControllerPresenter;
    auto host = std::make_shared<pf::ViewController>();
    window->setRootViewController(host);
    auto dialog = std::make_shared<qv::QVViewController>();
    int presented = 0;
    Presenter::parentPresentViewController(*host, dialog, false, [&] { ++presented; });
    // The second call comes before the first has settled, so the screen must count as presented
    // from the call on. The repeated call is dropped along with its completion: the counter ends
    // at 1, not 2.
    Presenter::parentPresentViewController(*host, dialog, false, [&] { ++presented; });
    driver.settle();
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(host->presentedViewController(), dialog);

    // Dismissing through the presenter also removes its record of the screen. With the record left
    // in place, the next present would be ignored as a repeat.
    Presenter::controllerDismissViewControllerAnimated(dialog, false);
    driver.settle();
    Presenter::parentPresentViewController(*host, dialog, false, [&] { ++presented; });
    driver.settle();
    EXPECT_EQ(presented, 2) << "a dismissed screen can be presented again";

    auto login = std::make_shared<LoginLike>();
    // Two screens are now recorded, the dialog and the login screen on top of it.
    Presenter::parentPresentViewController(*dialog, login, false);
    driver.settle();
    int dismissed = 0;
    // The dialog is dismissed and runs the completion once; the login screen is passed over and
    // adds no call.
    Presenter::dismissAllViewControllerAnimated(false, [&] { ++dismissed; });
    driver.settle();
    EXPECT_EQ(Presenter::presentedCount(), 1U) << "only the login screen stays recorded";
    EXPECT_EQ(dismissed, 1) << "one completion per dismissed screen";
    // Named directly, a login screen is dismissed like any other. This also empties the static
    // record, which would otherwise reach into later tests.
    Presenter::controllerDismissViewControllerAnimated(login, false);
    EXPECT_EQ(Presenter::presentedCount(), 0U);
}

TEST_F(BaseScreensTest, DismissingAllWithNothingPresentedCallsTheCompletionAtOnce) {
    int calls = 0;
    qv::SafeModalViewControllerPresenter::dismissAllViewControllerAnimated(false, [&] { ++calls; });
    // Nothing settles before this check, so the completion has to run inside the call. A caller
    // waiting for it would otherwise wait for a dismissal that never comes.
    EXPECT_EQ(calls, 1);
}

TEST_F(BaseScreensTest, TheFacadeForwardsToTheRunningDelegateAndComparesUploadPathsWhole) {
    // This has to come before the delegate is set, since the facade looks up the running delegate
    // on each call.
    EXPECT_FALSE(qv::commonAppDelegate::isUploading("/FILE/Report.pdf")) << "no delegate: nothing is uploading";
    auto delegate = qv::QuorvaneAppDelegate::create();
    pf::Application::shared().setDelegate(delegate);
    delegate->addUploadingFile("/FILE/Report.pdf");
    EXPECT_TRUE(qv::commonAppDelegate::isUploading("/FILE/Report.pdf"));
    EXPECT_FALSE(qv::commonAppDelegate::isUploading("/FILE/report.pdf")) << "case counts";
    EXPECT_FALSE(qv::commonAppDelegate::isUploading("/FILE/Report"));
    delegate->removeUploadingFile("/FILE/Report.pdf");
    EXPECT_TRUE(qv::commonAppDelegate::commonUploadingFileArray().empty());

    // One call both shows the overlay and starts its progress timer, and the single hide below
    // takes the level back to 0.
    qv::commonAppDelegate::showActivitor2("saving");
    EXPECT_EQ(delegate->overlay().activityTitle(), "saving");
    EXPECT_TRUE(delegate->overlay().isTimerRunning());
    qv::commonAppDelegate::hideActivitor();
    EXPECT_EQ(delegate->overlay().activityCount(), 0);
}

class UploadFolderDialog : public qv::Singleton {};
// Derives from the other dialog so that a registry matching base classes, and not the exact type,
// would hand out the wrong object.
class AlbumUploadFolderDialog : public UploadFolderDialog {};

TEST(SingletonTest, EachSubclassHasItsOwnInstanceUntilDestroyed) {
    const auto dialog = qv::Singleton::instance<UploadFolderDialog>();
    const auto album = qv::Singleton::instance<AlbumUploadFolderDialog>();
    EXPECT_EQ(qv::Singleton::instance<UploadFolderDialog>(), dialog);
    EXPECT_NE(std::static_pointer_cast<qv::Singleton>(album), std::static_pointer_cast<qv::Singleton>(dialog));
    qv::Singleton::destroyInstance<UploadFolderDialog>();
    // The old instance is still held by the local pointer, so its address cannot be reused and a
    // different pointer really means a new object.
    EXPECT_NE(qv::Singleton::instance<UploadFolderDialog>(), dialog);
    EXPECT_EQ(qv::Singleton::instance<AlbumUploadFolderDialog>(), album);
    qv::Singleton::destroyAllSingletons();
    EXPECT_NE(qv::Singleton::instance<AlbumUploadFolderDialog>(), album);
}

}  // namespace
