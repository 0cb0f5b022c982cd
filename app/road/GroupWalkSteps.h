#pragma once
// The steps the demo walk offers for the phone-book groups, the call histories and the
// department choosers (`do NAME ARGUMENT` lines):
//   phonegroups-loaded SECONDS   waits until the group list on top has ended its reload
//   phonegroups-range INDEX      taps that segment of the share range in the group editor on top
//   phonegroups-row NAME         taps the group row whose top line is NAME (chooses it)
//   phonegroups-row-menu NAME    taps the menu button of that row
//   calls-loaded SECONDS         waits until the call history shown has ended its load
//   calls-row NAME               taps the call row whose bottom line begins with NAME
//   department-users DEPARTMENT  opens the department list as the calendar's companion picker
//                                will (over a stand-in picker presented in its own navigation
//                                controller), and checks that DEPARTMENT is listed; the users
//                                added there are printed as "picked: NAME, NAME"
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class GroupWalkSteps {
public:
    GroupWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
