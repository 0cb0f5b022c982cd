/*
 * Holds the camera's presence and the video access status in two process-wide atomics, so neither
 * needs a lock.
 */
#include "platform/photos/CaptureDevice.h"

#include <atomic>

namespace pf {

namespace {

std::atomic<PhotoAuthorizationStatus> videoStatus{PhotoAuthorizationStatus::NotDetermined};
std::atomic<bool> cameraPresent{false};

}  // namespace

PhotoAuthorizationStatus CaptureDevice::authorizationStatusForVideo() { return videoStatus.load(); }
void CaptureDevice::setAuthorizationStatusForVideo(PhotoAuthorizationStatus status) { videoStatus = status; }
bool CaptureDevice::hasCamera() { return cameraPresent.load(); }
void CaptureDevice::setHasCamera(bool present) { cameraPresent = present; }

// Two separate stores: another thread may see the status reset while the camera still counts as
// present.
void CaptureDevice::reset() {
    videoStatus = PhotoAuthorizationStatus::NotDetermined;
    cameraPresent = false;
}

}  // namespace pf
