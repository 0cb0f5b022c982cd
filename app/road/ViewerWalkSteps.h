#pragma once
// The steps the demo walk offers for the page viewer (`do NAME ARGUMENT` lines):
//   pause SECONDS            lets the application run that long on the clock (the bars hide)
//   viewer-full-page SECONDS waits until the page viewer's current page shows its full image
//   viewer-pick PAGE         turns the wheel of the page viewer's open page picker to PAGE (from 1)
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class ViewerWalkSteps {
public:
    ViewerWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
