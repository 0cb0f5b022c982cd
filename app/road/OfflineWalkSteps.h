#pragma once
// The steps the demo walk offers for the offline folders (`do NAME ARGUMENT` lines):
//   offline-check-done SECONDS   waits until the update check the last sign-in or return to
//                                the foreground started has ended (its overlay covers the
//                                screen meanwhile, as it does for a person)
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class OfflineWalkSteps {
public:
    OfflineWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
