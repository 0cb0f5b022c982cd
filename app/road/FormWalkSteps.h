#pragma once
// The steps the demo walk offers for the document web viewer and the help page (`do NAME
// ARGUMENT` lines):
//   page-ready SECONDS  waits until the web page on top (the document viewer's or the web
//                       screen's) has loaded and drawn; for an eHTML form, prints its form data
//   form-saved SECONDS  waits until the eHTML page's Save has written new form data
//                       (data/ehtml.xml, packed into the document) and prints it
//   form-message JSON   the eHTML page on screen hands the viewer JSON as its form data, for
//                       the fault roads a page's own script cannot take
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
