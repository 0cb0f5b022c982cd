/*
 * Checks how view controllers appear, disappear, stack and rotate, mostly by comparing exact
 * sequences of life-cycle calls. Recorder controllers write to one log owned by the fixture; a
 * test shows a root in a window, acts through the API or a Driver that taps like a person, then
 * takes the log and compares it. Containers are covered in turn: navigation stacks and their bar,
 * modal presentation with its waiting queue, and tab bars. Controllers change state inside the
 * call, while presentation and dismissal completions wait for a run loop turn.
 */
#include "support/UiTest.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using pf::InterfaceOrientation;
using pf::ViewController;

// Writes each life-cycle call as "name event" into a shared log.
class Recorder : public ViewController {
public:
    // The name doubles as the title, which is what the back button and tab checks later read. The
    // log is held by reference and belongs to the fixture, so it must outlive each recorder.
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) { setTitle(name_); }
    void loadView() override {
        log_.push_back(name_ + " loadView");
        // The base call is needed because it provides the view; logging first puts this entry
        // ahead of viewDidLoad.
        ViewController::loadView();
    }
    void viewDidLoad() override { log_.push_back(name_ + " viewDidLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }
    // Reads a public field on each query, so a test can widen the supported orientations while the
    // controller is on screen.
    unsigned supportedInterfaceOrientations() const override { return orientations; }
    void viewWillTransitionToSize(pf::Size size) override {
        // Sizes are cut to whole numbers to keep the log text simple, such as "667x375".
        log_.push_back(name_ + " toSize " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    }
    unsigned orientations = pf::InterfaceOrientationMaskPortrait;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class ControllerTest : public qvtest::UiTest {
protected:
    std::shared_ptr<Recorder> make(const std::string& name) { return std::make_shared<Recorder>(name, log); }
    // Returns the log and leaves it empty in one step, so each comparison sees just the calls
    // since the last take. Called for its effect alone, it discards setup noise.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    // Puts the root on screen, which loads its view and runs its appearance calls before
    // returning. Tests hold the returned window until they end, and take the log afterwards when
    // those first calls are of no interest.
    std::shared_ptr<pf::Window> show(const std::shared_ptr<ViewController>& root) {
        auto window = std::make_shared<pf::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return window;
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ControllerTest, NavigationPushPopOrder) {
    auto a = make("A"), b = make("B"), c = make("C");
    auto nav = pf::NavigationController::create(a);
    auto window = show(nav);
    EXPECT_EQ(take(), (Log{"A loadView", "A viewDidLoad", "A willAppear", "A didAppear"}));

    nav->pushViewController(b, true);
    // On a push the outgoing controller is told first, and B's view is loaded only now, between
    // A's willDisappear and its own willAppear. Both did calls follow, outgoing first, even though
    // the push is animated.
    EXPECT_EQ(take(), (Log{"A willDisappear", "B loadView", "B viewDidLoad", "B willAppear", "A didDisappear", "B didAppear"}));
    EXPECT_EQ(b->navigationController(), nav);
    nav->pushViewController(b, false);  // already in the stack
    EXPECT_TRUE(take().empty());

    nav->pushViewController(c, false);
    // Drops the calls from pushing C, so that the next comparison covers the pop alone.
    take();
    auto popped = nav->popToRootViewControllerAnimated(false);
    // The popped controllers come back in stack order, lowest first. B was hidden under C, so it
    // is returned but gets no appearance calls.
    EXPECT_EQ(popped, (pf::NavigationController::Controllers{b, c}));
    EXPECT_EQ(take(), (Log{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
    // Popping clears the parent link, so a popped controller no longer counts as part of the
    // stack.
    EXPECT_EQ(c->parentViewController(), nullptr);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);  // the root stays

    // The back button shows the previous title and pops.
    nav->pushViewController(b, false);
    EXPECT_EQ(nav->navigationBar().backButton()->accessibilityLabel(), "A");
    pf::Driver driver;
    ASSERT_TRUE(driver.goBack()) << driver.lastError();
    EXPECT_EQ(nav->topViewController(), a);
}

// A title too long for the slot centred between the items moves aside into the free width
// beside the back button instead of being cut; a short one stays on the bar's centre.
TEST_F(ControllerTest, TheTitleUsesTheBarsFreeWidth) {
    auto nav = pf::NavigationController::create(make("Home"));
    auto window = show(nav);
    nav->pushViewController(make("CalendarViewController"), false);
    const auto& bar = nav->navigationBar();
    const pf::Rect back = bar.backButton()->frame();
    const pf::Rect title = bar.titleLabel()->frame();
    // Measuring against a width of 1000 gives the natural width of the text, so equality means
    // that nothing was cut.
    EXPECT_EQ(title.width(), bar.titleLabel()->sizeThatFits({1000, 44}).width) << "the whole title";
    EXPECT_GE(title.minX(), back.maxX());
    EXPECT_LE(title.maxX(), bar.bounds().width());

    (void)nav->popViewControllerAnimated(false);
    const pf::Rect home = nav->navigationBar().titleLabel()->frame();
    // With the root on top there is no back button to avoid, and the short title sits at half the
    // bar's width.
    EXPECT_DOUBLE_EQ(home.midX(), nav->navigationBar().bounds().width() / 2);
}

TEST_F(ControllerTest, BarButtonsOfTheTopController) {
    auto a = make("A");
    auto nav = pf::NavigationController::create(a);
    auto window = show(nav);
    std::vector<std::string> tapped;
    auto edit = std::make_shared<pf::BarButtonItem>("Edit", pf::BarButtonItemStyle::Plain,
                                                    [&](pf::BarButtonItem& item) { tapped.push_back(item.title()); });
    auto refresh = std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Refresh,
                                                       [&](pf::BarButtonItem&) { tapped.push_back("refresh"); });
    a->navigationItem().setRightBarButtonItems({edit, refresh});
    pf::Driver driver;
    ASSERT_TRUE(driver.tapBarButton("Edit")) << driver.lastError();
    // The system item was given no title, yet it can be found by the name Refresh.
    ASSERT_TRUE(driver.tapBarButton("Refresh")) << driver.lastError();
    EXPECT_EQ(tapped, (std::vector<std::string>{"Edit", "refresh"}));

    // Items follow changes to the navigation item; disabled items cannot be tapped.
    auto done = std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Done, [&](pf::BarButtonItem&) { tapped.push_back("done"); });
    done->setEnabled(false);
    a->navigationItem().setRightBarButtonItem(done);
    // Setting the single item replaces the earlier pair, so Edit is gone from the bar at once.
    // Done is there but disabled, and both taps report failure.
    EXPECT_FALSE(driver.tapBarButton("Edit"));
    EXPECT_FALSE(driver.tapBarButton("Done"));
    a->navigationItem().setTitle("Renamed");
    EXPECT_TRUE(driver.isShowing("Renamed"));
    // Still the two taps from before: the disabled item's action did not run.
    EXPECT_EQ(tapped.size(), 2u);

    // A left item replaces the back button unless it supplements it; going back taps it only
    // when it leaves the screen.
    auto b = make("B");
    nav->pushViewController(b, false);
    b->navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>("Comment", pf::BarButtonItemStyle::Plain,
                                                                                 [&](pf::BarButtonItem&) { tapped.push_back("comment"); }));
    // Comment took the place of the back button and does not count as a way back, so there is
    // nothing to go back with.
    EXPECT_FALSE(driver.goBack());
    b->navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>("Close", pf::BarButtonItemStyle::Plain,
                                                                                 [&](pf::BarButtonItem&) { tapped.push_back("close"); }));
    // Close is accepted as a way back. Its action here just records the tap, so b stays on top for
    // the next step.
    EXPECT_TRUE(driver.goBack()) << driver.lastError();
    EXPECT_EQ(tapped.back(), "close");
    b->navigationItem().setLeftItemsSupplementBackButton(true);
    EXPECT_TRUE(driver.goBack()) << driver.lastError();
    EXPECT_EQ(tapped.back(), "close");
}

TEST_F(ControllerTest, PresentAndDismissOrderAndChain) {
    auto root = make("Root");
    auto nav = pf::NavigationController::create(root);
    auto window = show(nav);
    auto modal = make("Modal"), second = make("Second");
    take();

    int completions = 0;
    root->presentViewController(modal, true, [&] { ++completions; });
    // A presentation tells the incoming controller first: Modal willAppear comes before Root
    // willDisappear, the reverse of a push. The entries name Root because the navigation
    // controller passes the calls on to its top child.
    EXPECT_EQ(take(), (Log{"Modal loadView", "Modal viewDidLoad", "Modal willAppear", "Root willDisappear",
                           "Root didDisappear", "Modal didAppear"}));
    // Presentation lives on the navigation controller, the context of its children.
    EXPECT_EQ(nav->presentedViewController(), modal);
    // The child reports the same presented controller by looking to its container, although the
    // presentation belongs to the navigation controller.
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), nav);
    EXPECT_EQ(pf::Application::shared().topViewController(), modal);
    EXPECT_EQ(completions, 0);  // on the next turn
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(completions, 1);

    modal->presentViewController(second, false);
    // Second now covers Modal, giving a chain of nav, Modal, Second. The calls from building it
    // are thrown away.
    take();

    // Dismissing from the bottom of the chain takes everything above it away; the hidden
    // middle controller is not shown again on the way.
    nav->dismissViewControllerAnimated(false, [&] { ++completions; });
    // Modal has no entries because it was already hidden under Second. Root, which becomes visible
    // again, gets the appearance pair.
    EXPECT_EQ(take(), (Log{"Second willDisappear", "Second didDisappear", "Root willAppear", "Root didAppear"}));
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(nav->view()->window(), window.get());
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(completions, 2);
}

// Asked while the context presents, a controller waits and comes when what is presented
// goes, in the order asked; one dismissed while it waits leaves the queue; what waited on a
// controller that is dismissed waits on its presenter instead. Nothing is dropped.
TEST_F(ControllerTest, PresentationsAskedWhileOneIsUpWaitTheirTurn) {
    auto root = make("Root");
    auto nav = pf::NavigationController::create(root);
    auto window = show(nav);
    auto first = make("First"), second = make("Second"), third = make("Third"), gone = make("Gone");
    root->presentViewController(first, false);
    int shown = 0;
    root->presentViewController(second, false, [&] { ++shown; });
    // Asked of the navigation controller directly, it joins the same queue as the requests made
    // through root, giving three waiting behind First.
    nav->presentViewController(gone, false);
    root->presentViewController(third, false);
    EXPECT_TRUE(second->isWaitingToBePresented());
    EXPECT_EQ(nav->waitingPresentationCount(), 3u);
    EXPECT_EQ(nav->presentedViewController(), first);

    int left = 0;
    // Dismissing a waiting controller merely takes it out of the queue, but its completion is
    // still owed and runs on the next turn, as the count further down shows.
    gone->dismissViewControllerAnimated(false, [&] { ++left; });
    EXPECT_FALSE(gone->isWaitingToBePresented());
    EXPECT_EQ(nav->waitingPresentationCount(), 2u);
    take();

    first->dismissViewControllerAnimated(false);
    EXPECT_EQ(nav->presentedViewController(), second);
    // First's dismissal finishes completely, with Root shown again, before Second begins. Both
    // happen inside the one dismiss call, so Root appears and disappears once on the way.
    EXPECT_EQ(take(), (Log{"First willDisappear", "Root willAppear", "First didDisappear", "Root didAppear",
                           "Second loadView", "Second viewDidLoad", "Second willAppear", "Root willDisappear",
                           "Root didDisappear", "Second didAppear"}));
    pf::RunLoop::main()->runPending();
    // The completion given when Second had to wait is kept and runs once Second has really been
    // presented.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(left, 1);

    // Third waits on the navigation; a fourth asked of Second waits on Second, and moves down
    // to the navigation behind Third when Second goes.
    auto fourth = make("Fourth"), over = make("Over");
    second->presentViewController(over, false);
    second->presentViewController(fourth, false);
    EXPECT_TRUE(fourth->isWaitingToBePresented());
    // Takes away Second and Over together. Third was queued on the navigation earlier, so it comes
    // next, and Fourth moves in behind it instead of vanishing with Second.
    nav->dismissViewControllerAnimated(false);
    EXPECT_EQ(nav->presentedViewController(), third);
    EXPECT_TRUE(fourth->isWaitingToBePresented());
    third->dismissViewControllerAnimated(false);
    EXPECT_EQ(nav->presentedViewController(), fourth);
    fourth->dismissViewControllerAnimated(false);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(nav->waitingPresentationCount(), 0u);
    EXPECT_TRUE(root->isVisible());
}

TEST_F(ControllerTest, PoppedAndDismissedControllersAreReleased) {
    auto nav = pf::NavigationController::create(make("Root"));
    auto window = show(nav);
    // Weak pointers let the test see whether the controllers are freed without keeping them alive
    // itself.
    std::weak_ptr<ViewController> pushed, presented;
    {
        // The local strong references end with this block, so from then on just the containers own
        // the two controllers.
        auto screen = make("Pushed");
        pushed = screen;
        nav->pushViewController(screen, true);
        auto modal = make("Modal");
        presented = modal;
        screen->presentViewController(modal, true, [] {});
    }
    nav->dismissViewControllerAnimated(false);
    nav->popViewControllerAnimated(true);
    // Lets queued completions finish before the check, since pending work could still hold a
    // reference.
    pf::RunLoop::main()->runPending();
    EXPECT_TRUE(pushed.expired());
    EXPECT_TRUE(presented.expired());
}

TEST_F(ControllerTest, AChildOfAPresentedNavigationDismissesIt) {
    auto root = make("Root");
    auto window = show(root);
    auto form = make("Form");
    auto nav = pf::NavigationController::create(form);
    root->presentViewController(nav, true);
    // The form was not presented itself; it answers with the presenter of the navigation
    // controller around it.
    EXPECT_EQ(form->presentingViewController(), root);
    // The request climbs from the child to the presented container, so the whole navigation
    // controller goes and root is uncovered.
    form->dismissViewControllerAnimated(true);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ControllerTest, OverFullScreenKeepsThePresenterVisible) {
    auto root = make("Root");
    auto window = show(root);
    auto overlay = make("Overlay");
    overlay->setModalPresentationStyle(pf::ModalPresentationStyle::OverFullScreen);
    take();
    root->presentViewController(overlay, false);
    // No Root entries, here or on dismissal below: the presenter stays visible under this style,
    // so its appearance does not change.
    EXPECT_EQ(take(), (Log{"Overlay loadView", "Overlay viewDidLoad", "Overlay willAppear", "Overlay didAppear"}));
    EXPECT_TRUE(root->isVisible());
    overlay->dismissViewControllerAnimated(false);
    EXPECT_EQ(take(), (Log{"Overlay willDisappear", "Overlay didDisappear"}));
}

TEST_F(ControllerTest, TabsSwitchAppearance) {
    auto one = make("One"), two = make("Two");
    auto tabs = std::make_shared<pf::TabBarController>();
    tabs->setViewControllers({one, two});
    auto window = show(tabs);
    take();
    pf::Driver driver;
    ASSERT_TRUE(driver.tap("Two")) << driver.lastError();
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // The second tab's view is loaded on first selection and not when the tabs were set. The order
    // is the same as for a push, outgoing first.
    EXPECT_EQ(take(), (Log{"One willDisappear", "Two loadView", "Two viewDidLoad", "Two willAppear", "One didDisappear",
                           "Two didAppear"}));
    // An index past the last tab is ignored and the selection stays, rather than being limited to
    // the nearest tab.
    tabs->setSelectedIndex(5);  // out of range
    EXPECT_EQ(tabs->selectedIndex(), 1u);
}

TEST_F(ControllerTest, ANavigationTabShowsItsRootScreensItemUnlessItHasItsOwn) {
    auto list = make("List");
    list->tabBarItem().title = "Book";
    list->tabBarItem().tag = 2;
    auto own = pf::NavigationController::create(make("Root"));
    own->tabBarItem().title = "Own";
    auto tabs = std::make_shared<pf::TabBarController>();
    // Three cases: an item set on the root screen inside a navigation controller, an item set on
    // the navigation controller itself, and no item title at all.
    tabs->setViewControllers({pf::NavigationController::create(list), own, pf::NavigationController::create(make("Bare"))});
    auto window = show(tabs);
    std::vector<std::string> titles;
    std::vector<int64_t> tags;
    for (const auto& view : tabs->tabBar()->subviews()) {
        const auto button = std::dynamic_pointer_cast<pf::Button>(view);
        // The bar's subviews are taken to be tab buttons, one for each controller in order;
        // another kind of subview would stop the test here.
        ASSERT_TRUE(button);
        titles.push_back(button->titleForState(pf::ControlStateNormal).value_or(""));
        tags.push_back(button->tag());
    }
    // Own beats the title Root of the screen inside it. Bare has no item title, so the
    // controller's title, set in the recorder's constructor, is used.
    EXPECT_EQ(titles, (std::vector<std::string>{"Book", "Own", "Bare"})) << "a title names the tab too";
    EXPECT_EQ(tags, (std::vector<int64_t>{2, 0, 0}));
}

TEST_F(ControllerTest, PushedScreensCanHideTheTabBar) {
    auto nav = pf::NavigationController::create(make("List"));
    auto tabs = std::make_shared<pf::TabBarController>();
    tabs->setViewControllers({nav, make("Other")});
    auto window = show(tabs);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->view()->frame().height(), 667 - pf::TabBarController::kTabBarHeight);
    auto detail = make("Detail");
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, true);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // The content grows to the full 667 when the bar is hidden. Although the push is animated, the
    // new layout is in place when the call returns.
    EXPECT_EQ(nav->view()->frame().height(), 667);
    nav->popViewControllerAnimated(true);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(ControllerTest, RotationOnlyToSupportedOrientations) {
    auto root = make("Root");
    auto window = show(root);
    take();
    auto& app = pf::Application::shared();
    // The recorder supports portrait alone by default, so the turn is refused, the orientation
    // stays and no size call is made.
    EXPECT_FALSE(app.setStatusBarOrientation(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientation::Portrait);
    EXPECT_TRUE(take().empty());

    root->orientations = pf::InterfaceOrientationMaskAll;
    // The widened mask is read on this next request, without telling the application that it
    // changed. The size swaps from 375 by 667 to 667 by 375, and window and root view both follow.
    EXPECT_TRUE(app.setStatusBarOrientation(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(take(), (Log{"Root toSize 667x375"}));
    EXPECT_EQ(window->bounds(), pf::Rect(0, 0, 667, 375));
    EXPECT_EQ(root->view()->frame(), pf::Rect(0, 0, 667, 375));
}

// The back button makes room before the title is cut: the previous title shortened, then
// "Back", then the arrow alone; the title keeps its whole width throughout.
TEST_F(ControllerTest, TheBackTitleShortensBeforeTheTitleIsCut) {
    auto rooms = make("Rooms"), room = make("Room");
    rooms->setTitle("Chat rooms");
    room->setTitle("Team");
    auto nav = pf::NavigationController::create(rooms);
    auto window = show(nav);
    nav->pushViewController(room, false);
    auto& bar = nav->navigationBar();
    // The stages seen as the right items take more and more of the bar: 0 full, 1 shortened,
    // 2 "Back", 3 the arrow alone.
    std::vector<int> stages;
    // Steps of 4 points are fine enough that each of the four stages must be met by at least one
    // width, or the final list would lack it.
    for (double width = 0; width <= 256; width += 4) {
        auto wide = std::make_shared<pf::View>(pf::Rect(0, 0, width, 30));
        room->navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(wide));
        // Frames and the back title are computed during layout, so it has to run before they are
        // read for this width.
        window->layoutIfNeeded();
        const auto title = bar.titleLabel();
        EXPECT_GE(title->frame().width(), title->sizeThatFits({0, 44}).width) << "right items " << width;
        // Shortening affects just the drawn title; the accessible name stays whole, so the button
        // can still be found by it.
        EXPECT_EQ(bar.backButton()->accessibilityLabel(), "Chat rooms");
        const std::string back = bar.backButton()->currentTitle();
        // Anything that is not one of the three known texts counts as stage 1, which is why the
        // shortened form is checked separately below.
        const int stage = back == "‹ Chat rooms" ? 0 : back == "‹ Back" ? 2 : back == "‹" ? 3 : 1;
        if (stage == 1) {
            EXPECT_TRUE(back.starts_with("‹ Ch") && back.ends_with("…")) << back;
        }
        // Runs of equal stages are stored once. A result of 0, 1, 2, 3 therefore also proves that
        // no stage is skipped or returned to as the space shrinks.
        if (stages.empty() || stages.back() != stage) stages.push_back(stage);
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
