/*
 * Tracks presented controllers in a set that shares their ownership, from just before presentation
 * until dismissal through this class. Only that dismissal removes an entry, and a controller still
 * recorded cannot be presented again, so whatever is presented here has to be dismissed here too.
 */
#include "screens/SafeModalViewControllerPresenter.h"

#include "screens/QVViewController.h"

#include <set>
#include <vector>

namespace qv {

namespace {

using Presented = std::set<std::shared_ptr<pf::ViewController>>;

// Made on first presentation; main thread only.
Presented* presentedSet = nullptr;

Presented& record() {
    if (!presentedSet) presentedSet = new Presented;  // kept for the life of the process
    return *presentedSet;
}

}  // namespace

void SafeModalViewControllerPresenter::parentPresentViewController(pf::ViewController& parent,
                                                                   const std::shared_ptr<pf::ViewController>& controller,
                                                                   bool animated, Completion completion) {
    // insert reports false for a controller already in the set. Recording comes before presenting,
    // so a nested call for the same controller is refused as well.
    if (!controller || !record().insert(controller).second) return;
    parent.presentViewController(controller, animated, std::move(completion));
}

void SafeModalViewControllerPresenter::controllerDismissViewControllerAnimated(
    const std::shared_ptr<pf::ViewController>& controller, bool animated, Completion completion) {
    if (!controller) return;
    controller->dismissViewControllerAnimated(animated, std::move(completion));
    // A controller that was never recorded is still dismissed; the erase then removes nothing.
    if (presentedSet) presentedSet->erase(controller);
}

void SafeModalViewControllerPresenter::dismissAllViewControllerAnimated(bool animated, Completion completion) {
    if (!presentedSet || presentedSet->empty()) {
        if (completion) completion();
        return;
    }
    // Each dismissal erases from the set, which would invalidate an iterator over it, so the loop
    // runs on a copy.
    const std::vector<std::shared_ptr<pf::ViewController>> snapshot(presentedSet->begin(), presentedSet->end());
    for (const auto& controller : snapshot) {
        const auto* screen = dynamic_cast<const QVViewController*>(controller.get());
        // A login screen stays recorded. If it is the only entry, the completion does not run.
        if (screen && screen->isLoginScreen()) continue;
        // The completion is copied for each screen: three ordinary screens receive it three times.
        controllerDismissViewControllerAnimated(controller, animated, completion);
    }
}

size_t SafeModalViewControllerPresenter::presentedCount() { return presentedSet ? presentedSet->size() : 0; }

}  // namespace qv
