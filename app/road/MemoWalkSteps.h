#pragma once
// The steps the demo walk offers for the binders and memos (`do NAME ARGUMENT` lines):
//   menu-binder             the main menu on top runs its binder item (the standard edition's
//                           menus do not offer it: its new-memo switch is off)
//   binders-listed          waits for the binder list on top to list
//   binder-row NAME         waits for the binder list on top to list, then taps the binder NAME
//   memos-listed            waits for the memo list on top to list (or search)
//   memo-listed LINE        waits until the memo list on top shows a memo whose first line is LINE
//   memo-row LINE           the same, then taps that memo
//   memo-first-line TEXT    the memo editor's first line becomes TEXT, as if typed over
//   binder-this-month       on the year list: the newest year, then this month's folder
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class MemoWalkSteps {
public:
    MemoWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
