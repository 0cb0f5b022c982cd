#pragma once
// Keeps track of the screens presented modally through it, so that a screen is never
// presented twice and all of them can be dismissed at once (the login screen excepted).
// One shared record, made on the first presentation and kept for the life of the process.
// Main thread only.

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace qv {

class SafeModalViewControllerPresenter {
public:
    SafeModalViewControllerPresenter() = delete;
    using Completion = std::function<void()>;

    // Presents `controller` on `parent` unless it is already presented through here (then
    // nothing happens and the completion is not called).
    static void parentPresentViewController(pf::ViewController& parent, const std::shared_ptr<pf::ViewController>& controller,
                                            bool animated, Completion completion = {});
    // Dismisses `controller` and forgets it.
    static void controllerDismissViewControllerAnimated(const std::shared_ptr<pf::ViewController>& controller,
                                                        bool animated, Completion completion = {});
    // Dismisses every recorded screen but a login screen, each with the completion; with none
    // recorded, calls the completion once at once.
    static void dismissAllViewControllerAnimated(bool animated, Completion completion = {});

    // How many screens are recorded as presented.
    static size_t presentedCount();
};

}  // namespace qv
