#include "platform/ui/ScreenTitle.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace pf {

namespace {

// The screen a container shows (a presenting container stands for the screen it shows).
std::shared_ptr<ViewController> shownScreenOf(std::shared_ptr<ViewController> screen) {
    for (int depth = 0; screen && depth < 16; ++depth) {
        std::shared_ptr<ViewController> inner;
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(screen)) {
            inner = nav->topViewController();
        } else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(screen)) {
            inner = tabs->selectedViewController();
        }
        if (!inner) break;
        screen = inner;
    }
    return screen;
}

// The screen below `screen`: the one it was pushed over, else its container, else the screen
// that presented it.
std::shared_ptr<ViewController> screenBelow(const ViewController& screen) {
    if (auto parent = screen.parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(parent)) {
            const auto& stack = nav->viewControllers();
            const auto at = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &screen; });
            if (at != stack.end() && at != stack.begin()) return *(at - 1);
        }
        return parent;
    }
    if (auto presenting = screen.presentingViewController()) return shownScreenOf(presenting);
    return nullptr;
}

}  // namespace

std::string ScreenTitle::ownTitle(ViewController& screen) {
    if (!screen.title().empty()) return screen.title();
    return screen.navigationItem().title();
}

std::string ScreenTitle::of(const std::shared_ptr<ViewController>& top, const std::string& applicationName) {
    // A few dozen steps at most: a chain of screens is never deeper, and no loop can hang here.
    std::shared_ptr<ViewController> screen = top;
    for (int step = 0; screen && step < 64; ++step) {
        std::string title = ownTitle(*screen);
        if (!title.empty()) return title;
        screen = screenBelow(*screen);
    }
    return applicationName;
}

}  // namespace pf
