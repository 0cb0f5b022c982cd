#pragma once
// The steps the demo walk offers for the photo picker and viewer (`do NAME ARGUMENT` lines):
//   picker-done SECONDS   waits until the photo picker's export has handed its files over and
//                         its progress overlay has gone
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class PhotoWalkSteps {
public:
    PhotoWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
