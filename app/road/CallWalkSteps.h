#pragma once
// The steps the demo walk offers for the call methods and call placement (`do NAME ARGUMENT`
// lines):
//   call-methods          the settings screen on top opens its call-method dialog, as its row
//                         does (the row shows only in the editions that offer a choice)
//   call NAME NUMBER      places a call to NUMBER for NAME as the phone book does (the device
//                         has a telephone: "tel" opens), then prints each URL opened and the
//                         call logged first in the hub's history, once its upload has ended
//   urls-opened           prints each URL the application opened since the last print (by a
//                         screen's own call, say)
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class CallWalkSteps {
public:
    CallWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
