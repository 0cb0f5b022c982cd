#pragma once
// The steps the demo walk offers for the offline folders (`do NAME ARGUMENT` lines):
//   offline-check-done SECONDS   waits until the update check the last sign-in or return to
//                                the foreground started has ended (its overlay covers the
//                                screen meanwhile, as it does for a person)
//   network down | up            the device loses its connection, or has the machine's again
//   offline-log-sent SECONDS     waits until the read log's upload loop has sent every entry,
//                                then prints what the server holds (none held is a failure)
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

#include <string>

namespace pf {
class Driver;
}

namespace qv {

class OfflineWalkSteps {
public:
    OfflineWalkSteps() = delete;
    // `server` is the emulator's address, whose control channel tells what it received.
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver, const std::string& server);
};

}  // namespace qv
