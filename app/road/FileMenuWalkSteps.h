#pragma once
// The steps the demo walk offers for the file menu's slide-list, web-link and net-print items
// (`do NAME ARGUMENT` lines), reaching those screens through the same entry points the
// long-press menu calls:
//   file-menu ITEM PATH   on the folder screen on top, the item for the file at PATH below My
//                         Folder: "slidelist" (the slide panel), "weblink" or "netprint" (the forms)
//   net-print on|off      the edition's net-print switch (off in both editions)
//   slide-tick NAME       ticks the list NAME in the slide panel shown
//   show-file PATH        downloads the file at PATH below My Folder and tells its text
//   alert-field TEXT      puts TEXT into the first field of the alert shown
//   pick ROW              spins the wheel of the form's picker dialog to ROW (from 0)
//   previews-done SECONDS waits until the net-print thumbnail grid on top has its pictures
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class FileMenuWalkSteps {
public:
    FileMenuWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
