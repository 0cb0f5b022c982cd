/*
 * Shows one of several child controllers at a time, with a row of tab buttons along the bottom
 * edge. A tap goes through selectTabByUser(), which consults the delegate, to setSelectedIndex()
 * and on to showSelected(), which swaps the views; setViewControllers() joins that path after
 * rebuilding the buttons. selected_ indexes controllers_ and tabButtons_ alike, so the buttons
 * must be rebuilt whenever the list changes. Until the view is loaded, changes are just stored,
 * and loadView() applies them.
 */
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarButton.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/ui/Button.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

namespace pf {

namespace {

// The item a controller's tab shows: a navigation controller given no item of its own shows its
// root screen's, so a screen names its tab whether or not it is wrapped in one.
const TabBarItem& shownItem(ViewController& controller) {
    TabBarItem& own = controller.tabBarItem();
    const auto navigation = dynamic_cast<NavigationController*>(&controller);
    // An item counts as given once it has a title or an image; with an empty stack there is no
    // root to ask, so the controller's own item is used.
    if (!navigation || !own.title.empty() || !own.image.isNull() || navigation->viewControllers().empty()) return own;
    return navigation->viewControllers().front()->tabBarItem();
}

}  // namespace

void TabBarController::loadView() {
    // Weak, because the controller owns the container and the container keeps the callback: a
    // strong pointer would be a cycle.
    std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
    auto container = std::make_shared<ContainerView>(Screen::main().bounds(), [weak] {
        if (auto self = weak.lock()) self->layoutContent();
    });
    container->setBackgroundColor(Color::white());
    tabBar_ = std::make_shared<View>();
    tabBar_->setBackgroundColor(Color(Rgba{0.97, 0.97, 0.97, 1}, Rgba{0.11, 0.11, 0.12, 1}));
    container->addSubview(tabBar_);
    // The bar must be in the container and the container set as the view before showSelected()
    // runs, as that inserts the selected view beneath tabBar_.
    setView(container);
    rebuildTabBar();
    showSelected(nullptr);
}

std::shared_ptr<View> TabBarController::tabBar() {
    // Asking for the view loads it if needed, which is what creates tabBar_.
    view();
    return tabBar_;
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ < controllers_.size() ? controllers_[selected_] : nullptr;
}

unsigned TabBarController::supportedInterfaceOrientations() const {
    auto selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const {
    auto selected = selectedViewController();
    if (!selected) return {};
    return {selected};
}

void TabBarController::setViewControllers(Controllers controllers, bool) {
    PF_REQUIRE_MAIN_THREAD();
    // Held until the end, so that the outgoing controller is still alive when showSelected()
    // removes its view.
    auto old = selectedViewController();
    for (auto& controller : controllers_) controller->removeFromParentViewController();
    controllers_ = std::move(controllers);
    std::erase(controllers_, nullptr);
    for (auto& controller : controllers_) {
        addChildViewController(controller);
        controller->didMoveToParentViewController(this);
    }
    // The index is kept, not the controller: with tab 3 selected, a new list of two falls back to
    // tab 0, while a list of five stays at 3.
    if (selected_ >= controllers_.size()) selected_ = 0;
    if (isViewLoaded()) {
        rebuildTabBar();
        showSelected(old);
    }
}

void TabBarController::setSelectedIndex(size_t index) {
    PF_REQUIRE_MAIN_THREAD();
    if (index >= controllers_.size() || index == selected_) return;
    auto old = selectedViewController();
    selected_ = index;
    if (isViewLoaded()) showSelected(old);
}

// Unlike setSelectedIndex(), this involves the delegate. Tapping the tab already selected changes
// nothing but is still reported through didSelectViewController().
void TabBarController::selectTabByUser(size_t index) {
    if (index >= controllers_.size()) return;
    auto controller = controllers_[index];
    auto delegate = delegate_.lock();
    if (delegate && !delegate->shouldSelectViewController(*this, *controller)) return;
    setSelectedIndex(index);
    if (delegate) delegate->didSelectViewController(*this, *controller);
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& old) {
    auto now = selectedViewController();
    const bool visible = appearState() == AppearState::Appeared;
    // Same controller as before, or none at all: no appearance callbacks run, and its view is
    // added if it has no superview yet.
    if (old == now) {
        if (now && !now->view()->superview()) view()->insertSubviewBelow(now->view(), tabBar_.get());
        layoutContent();
        return;
    }
    // The transitions begin before the views are swapped and end after the new layout, the old
    // controller going first in both steps.
    if (visible && old) old->beginAppearanceTransition(false, false);
    if (visible && now) now->beginAppearanceTransition(true, false);
    // The check keeps a controller whose view was never needed from loading it just to have it
    // removed.
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (now) view()->insertSubviewBelow(now->view(), tabBar_.get());
    for (size_t i = 0; i < tabButtons_.size(); ++i) tabButtons_[i]->setSelected(i == selected_);
    layoutContent();
    if (visible && old) old->endAppearanceTransition();
    if (visible && now) now->endAppearanceTransition();
}

void TabBarController::rebuildTabBar() {
    for (auto& button : tabButtons_) button->removeFromSuperview();
    tabButtons_.clear();
    std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
    for (size_t i = 0; i < controllers_.size(); ++i) {
        auto button = std::make_shared<TabBarButton>(shownItem(*controllers_[i]));
        button->setSelected(i == selected_);
        // Each button remembers its position in controllers_, which holds until the next rebuild.
        button->addTarget(ControlEventTouchUpInside, [weak, i](Control&) {
            if (auto self = weak.lock()) self->selectTabByUser(i);
        });
        tabBar_->addSubview(button);
        tabButtons_.push_back(button);
    }
}

bool TabBarController::hidesTabBarForSelection() const {
    // A navigation controller in a tab hides the bar while a pushed screen asks it to.
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    if (!nav) return false;
    const auto& stack = nav->viewControllers();
    // The root's own wish is skipped, and one asking screen anywhere above it is enough: with
    // root, A and B stacked, A keeps the bar hidden under B too.
    return stack.size() > 1 && std::any_of(stack.begin() + 1, stack.end(), [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

void TabBarController::layoutContent() {
    if (!isViewLoaded() || !tabBar_) return;
    const Rect b = view()->bounds();
    // In bounds 667 high the bar starts at 618 and the content gets 618, or all 667 while the bar
    // is hidden.
    tabBar_->setFrame(Rect(b.minX(), b.maxY() - kTabBarHeight, b.width(), kTabBarHeight));
    const bool barHidden = hidesTabBarForSelection();
    tabBar_->setHidden(barHidden);
    const double width = tabButtons_.empty() ? 0 : b.width() / static_cast<double>(tabButtons_.size());
    for (size_t i = 0; i < tabButtons_.size(); ++i) {
        tabButtons_[i]->setFrame(Rect(width * static_cast<double>(i), 0, width, kTabBarHeight));
    }
    if (auto selected = selectedViewController()) {
        selected->view()->setFrame(Rect(b.minX(), b.minY(), b.width(), b.height() - (barHidden ? 0 : kTabBarHeight)));
        selected->layoutView();
    }
}

}  // namespace pf
