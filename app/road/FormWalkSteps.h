#pragma once
// The steps the demo walk offers for the document web viewer and the help page (`do NAME
// ARGUMENT` lines):
//   form-message JSON   the eHTML page on screen hands the viewer JSON as its form data (what
//                       its script would do through alert(); no page script runs here)
//   help                the main menu's help command (its sheet item stays disabled)
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class FormWalkSteps {
public:
    FormWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
