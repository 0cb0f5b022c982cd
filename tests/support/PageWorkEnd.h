#pragma once
// Ends a page viewer's page work before its test ends: the downloads cancelled, the viewer let
// go, then the main loop turns (the virtual clock nudged for the workers' polls) until no
// download block holds the page source any more, so that no request outlives the test
// process (a request still in flight while the process exits can crash it).

#include "viewer/PdfImageViewController.h"
#include "viewer/PdfPageSource.h"

#include "platform/time/RunLoop.h"
#include "platform/time/VirtualClock.h"
#include "platform/ui/NavigationController.h"

#include <memory>

namespace qv::test {

template <typename Viewer>
void endPageWork(std::shared_ptr<Viewer>& viewer, pf::NavigationController& navigation, pf::VirtualClock& clock) {
    constexpr int kTurns = 400;  // 20 s of real time at most
    const std::weak_ptr<PdfPageSource> pages = viewer ? viewer->pageSource() : nullptr;
    const std::weak_ptr<Viewer> screen = viewer;
    if (const auto held = pages.lock()) held->cancel();
    viewer.reset();
    (void)navigation.popToRootViewControllerAnimated(false);
    // A screen still alive (held by a presentation) holds the source once.
    const auto done = [&] { return pages.use_count() <= (screen.expired() ? 0 : 1); };
    for (int turn = 0; turn < kTurns && !done(); ++turn) {
        (void)pf::RunLoop::main()->runUntil(done, 0.05, pf::RunLoop::VirtualTime::hold);
        clock.advance(PdfPageSource::kPollSeconds);
    }
}

}  // namespace qv::test
