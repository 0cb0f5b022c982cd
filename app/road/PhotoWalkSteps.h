#pragma once
// The steps the demo walk offers for the photo picker and viewer (`do NAME ARGUMENT` lines):
//   picker-done SECONDS   waits until the photo picker's export has handed its files over and
//                         its progress overlay has gone
//   album-photo           opens the album's upload folder (today's date folder) on the album's
//                         folder screen and taps its last photo by name (the camera's: its
//                         time-form name comes after the import's), which opens the photo viewer;
//                         says the photo's key
//   album-close           back from the album's folder screen to the screen album-photo left
//                         (the folder screen's own back goes up its folders)
//   photo-title TEXT      the photo viewer's open title and comment dialog takes TEXT as its
//                         title, as a person's editing of the field would leave it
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
