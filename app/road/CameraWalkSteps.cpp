/*
 * Sets up the device side of the walk: a folder with a drawn picture and a small movie as the
 * camera's feed, a camera that is present, and steps that change the camera's permission and the
 * location service's next answer. All of it works on process-wide settings of the platform
 * classes, so add needs no driver and a setting lasts until something replaces it. fillCameraFeed
 * resets the location service, so a location step has to come after it to have effect.
 */
#include "app/road/CameraWalkSteps.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/photos/CameraFeed.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/photos/LocationManager.h"

#include <cstdlib>
#include <sstream>

namespace qv {

namespace {

// A pier reaching into a calm morning sea, as the camera sees it.
pf::Bytes pierPicture() {
    // Painted from back to front, as later shapes cover earlier ones: sky down to y = 260, sea
    // below it, the pier's deck, its posts, then the sun.
    pf::BitmapContext context(pf::Size{640, 480}, 1, true);
    context.setFillColor(pf::Color::fromRgb255(250, 214, 165));
    context.fillRect(pf::Rect(0, 0, 640, 260));
    context.setFillColor(pf::Color::fromRgb255(60, 120, 170));
    context.fillRect(pf::Rect(0, 260, 640, 220));
    context.setFillColor(pf::Color::fromRgb255(110, 80, 50));
    context.fillRect(pf::Rect(180, 300, 460, 36));
    // Posts at x = 200, 270 and so on to 620, seven in all; the last ends at 632, inside the
    // picture's 640.
    for (double x = 200; x < 640; x += 70) context.fillRect(pf::Rect(x, 336, 12, 100));
    context.setFillColor(pf::Color::fromRgb255(255, 240, 200));
    context.addEllipse(pf::Rect(80, 120, 90, 90));
    context.fillPath();
    return context.takeImage().jpegData(0.9);
}

// The two words are tried first; anything else must begin with two numbers, so "35.5 139.5" sets a
// fix at latitude 35.5. Text after the second number is ignored. On a bad argument the answer set
// earlier stays.
bool setLocation(const std::string& argument, std::string& detail) {
    using Answer = pf::LocationManager::Answer;
    if (argument == "fail") {
        pf::LocationManager::setNextAnswer(Answer::failure());
    } else if (argument == "silent") {
        pf::LocationManager::setNextAnswer(Answer::silence());
    } else {
        std::istringstream numbers(argument);
        double latitude = 0, longitude = 0;
        if (!(numbers >> latitude >> longitude)) {
            detail = "location takes LAT LON, fail or silent";
            return false;
        }
        pf::LocationManager::setNextAnswer(Answer::fix(latitude, longitude));
    }
    detail = "the next answer: " + argument;
    return true;
}

}  // namespace

void CameraWalkSteps::fillCameraFeed() {
    const std::string folder = pf::FileUtil::join(pf::Sandbox::home(), "Camera");
    (void)pf::FileUtil::createDirectories(folder);
    const std::string picture = pf::FileUtil::join(folder, "pier.jpg");
    // An existing picture is kept, so a file put there beforehand is what the camera shows. The
    // movie below is written anew on each call.
    if (!pf::FileUtil::exists(picture)) (void)pf::FileUtil::writeCrashSafe(picture, pierPicture());
    // The count of 12 is needed because the text begins with zero bytes, at which a plain C string
    // would end. The literal is in two pieces because the f of "ftyp" is a hex digit and would
    // otherwise be read as part of \x14.
    const std::string movie = std::string("\0\0\0\x14" "ftypqt  ", 12) + "a short movie of the pier";
    (void)pf::FileUtil::writeCrashSafe(pf::FileUtil::join(folder, "pier.mov"), pf::Bytes(movie.begin(), movie.end()));
    // The feed is pointed at the folder after both files have been written.
    pf::CameraFeed::setFolder(folder);
    pf::CaptureDevice::setHasCamera(true);
    pf::LocationManager::reset();
}

void CameraWalkSteps::add(pf::DriverScriptRunner::Options& options) {
    options.hostSteps["camera"] = [](const std::string& argument, std::string& detail) {
        if (argument != "allow") {
            detail = "camera takes allow";
            return false;
        }
        pf::CaptureDevice::setAuthorizationStatusForVideo(pf::PhotoAuthorizationStatus::Authorized);
        return true;
    };
    options.hostSteps["location"] = setLocation;
}

}  // namespace qv
