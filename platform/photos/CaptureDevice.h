#pragma once
// The device's camera as the platform reports it: whether there is one, and the person's
// answer on camera access. The stand-in has no camera unless a test says so.
// Thread-safe.

#include "platform/photos/PhotoLibrary.h"

namespace pf {

class CaptureDevice {
public:
    CaptureDevice() = delete;

    // authorizationStatusForMediaType: video.
    static PhotoAuthorizationStatus authorizationStatusForVideo();
    static void setAuthorizationStatusForVideo(PhotoAuthorizationStatus status);
    static bool hasCamera();
    static void setHasCamera(bool present);
    // No camera, access not determined.
    static void reset();
};

}  // namespace pf
