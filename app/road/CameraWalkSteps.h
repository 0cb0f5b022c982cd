#pragma once
// The device's camera and location service for the demo walk, and the steps that steer them
// (`do NAME ARGUMENT` lines):
//   camera allow            the person has allowed the camera
//   location LAT LON        the location service answers the next requests with that fix
//   location fail           … with a failure
//   location silent         … with nothing at all
// The device has a camera whose feed holds "pier.jpg" and a movie beside it ("pier.mov").
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

#include <string>

namespace qv {

class CameraWalkSteps {
public:
    CameraWalkSteps() = delete;
    // The camera's feed in a folder of the sandbox (its picture drawn unless the folder has it
    // already); the camera present, access not asked.
    static void fillCameraFeed();
    static void add(pf::DriverScriptRunner::Options& options);
};

}  // namespace qv
