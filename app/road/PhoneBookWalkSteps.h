#pragma once
// The steps the demo walk offers for the phone book (`do NAME ARGUMENT` lines):
//   device-language CODE      the device's first preferred language ("ja" gives the kana tabs)
//   phonebook-loaded SECONDS  waits until the phone book on top has ended its reload
//   phonebook-tab TITLE       taps the tab of that title, scrolled into view as a person would
//   phonebook-row-menu NAME   taps the menu button of the row whose top line is NAME
//   phonebook-home            the phone book's home button: back to the main menu
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class PhoneBookWalkSteps {
public:
    PhoneBookWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
