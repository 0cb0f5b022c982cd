/*
 * Registers the steps for the photo picker, the album's folder screen and the photo viewer. The
 * album steps form a pair: opening the photo remembers the screen beneath, and closing pops back
 * to it, past the viewer and the folder screen. The title step needs the viewer on top with its
 * dialog already open, which no step here opens. The picker step stands apart and only watches
 * shared app state until the export is over.
 */
#include "app/road/PhotoWalkSteps.h"

#include "app/QuorvaneAppDelegate.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/Settings.h"
#include "media/PicViewCommitDialogIOS7.h"
#include "media/PicViewController.h"
#include "platform/ui/Driver.h"
#include "platform/ui/TextField.h"
#include "screens/ActivityOverlay.h"
#include "screens/QVNavigationController.h"
#include "screens/ScreenRegistry.h"
#include "storage/files/FolderListing.h"

#include <cstdlib>
#include <string>

namespace qv {

namespace {

bool waitForPickerHandOver(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const double seconds = std::atof(argument.c_str());
    if (seconds <= 0) {
        detail = "picker-done takes a number of seconds";
        return false;
    }
    const bool ended = driver.runUntil(
        [] {
            const auto config = commonAppDelegate::config();
            const auto& overlay = QuorvaneAppDelegate::shared().overlay();
            // The picker must be released from the config, the activity count zero and the overlay
            // off the screen. The last two are asked separately, so an overlay still shown keeps
            // the wait going; a missing config counts as not ended.
            return config && !config->tmpVeskImagePickerController && overlay.activityCount() == 0 && !overlay.isShown();
        },
        seconds);
    driver.settle();
    detail = ended ? "handed over" : "the picker's export had not ended after " + argument + " s";
    return ended;
}

// The screen the album's folder screen was pushed over, to come back to.
std::weak_ptr<pf::ViewController>& screenBeforeAlbum() {
    // Held weakly, so remembering the screen does not keep it alive; once it is gone, lock() gives
    // null and closeAlbum() reports failure.
    static auto* kept = new std::weak_ptr<pf::ViewController>;  // leaked on purpose, as the steps are
    return *kept;
}

bool closeAlbum(pf::Driver& driver, std::string& detail) {
    const auto navigation = QuorvaneAppDelegate::shared().rootNavigation();
    const auto before = screenBeforeAlbum().lock();
    if (!navigation || !before) {
        detail = "no album folder screen opened by album-photo";
        return false;
    }
    // Popping to a given screen removes everything above it in one go, however many folders or
    // viewers were opened since.
    navigation->popToViewController(before, true);
    driver.settle();
    return true;
}

bool openAlbumPhoto(pf::Driver& driver, std::string& detail) {
    const auto settings = commonAppDelegate::settings();
    const auto navigation = QuorvaneAppDelegate::shared().rootNavigation();
    const std::string folder = settings ? settings->uploadFolderOfAlbum() : std::string();
    FileInfoList listing;
    // The empty-folder test comes before the listing, so no request is made without a folder.
    if (!navigation || folder.empty() ||
        FolderListing::getFolderInfo(Path::urlPathFromPath(folder), listing, true, nullptr) != ResultCode::kSuccess) {
        detail = "the album folder " + folder + " could not be listed";
        return false;
    }
    std::shared_ptr<fileInformation> photo;
    for (const auto& row : listing) {
        const std::string& name = fileInformation::textOf(row->displayName);
        // Keeps the greatest name by plain string order, whatever the order of the listing:
        // "a.jpg", "c.jpg", "b.jpg" leaves "c.jpg". The ending is case-sensitive, so "d.JPG" is
        // passed over.
        if (row->isFile() && name.ends_with(".jpg") &&
            (!photo || name > fileInformation::textOf(photo->displayName))) {
            photo = row;
        }
    }
    if (!photo) {
        detail = "no photo in " + folder;
        return false;
    }
    // A new entry that carries just the folder's key and type, which is what the album screen is
    // made from.
    auto target = std::make_shared<fileInformation>();
    target->uk = folder;
    target->fileType = 1;
    const auto jump = ScreenRegistry::makeDateFolder(DateFolderKind::album, target);
    if (jump.empty()) {
        detail = "no album screen";
        return false;
    }
    // Must be read before the push, after which the top is the album screen itself. It is set only
    // once the checks above have passed, so their failures leave the earlier screen remembered.
    screenBeforeAlbum() = navigation->topViewController();
    navigation->pushViewController(jump.screen, false);
    driver.settle();
    // Called after the push has settled, and settled again, so that the folder's rows are in place
    // before one is tapped by name.
    jump.open();
    driver.settle();
    // A failed tap leaves the album screen open; album-close can still go back from it.
    if (!driver.tap(fileInformation::textOf(photo->displayName))) {
        detail = driver.lastError();
        return false;
    }
    driver.settle();
    detail = fileInformation::textOf(photo->uk);
    return true;
}

bool setPhotoTitle(const std::string& argument, std::string& detail) {
    const auto navigation = QuorvaneAppDelegate::shared().rootNavigation();
    // Null is passed along the chain from navigation to viewer to dialog, so the single test below
    // covers all three.
    const auto viewer = navigation ? std::dynamic_pointer_cast<PicViewController>(navigation->topViewController()) : nullptr;
    const auto dialog = viewer ? viewer->picViewCommitDialogIOS7() : nullptr;
    if (!dialog) {
        detail = "no title and comment dialog of the photo viewer on screen";
        return false;
    }
    // Fills the field and nothing more; confirming the dialog is left to another step.
    dialog->titleField()->setText(argument);
    detail = "title " + argument;
    return true;
}

}  // namespace

void PhotoWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["picker-done"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForPickerHandOver(driver, argument, detail);
    };
    options.hostSteps["album-photo"] = [&driver](const std::string& /*argument*/, std::string& detail) {
        return openAlbumPhoto(driver, detail);
    };
    options.hostSteps["photo-title"] = setPhotoTitle;
    options.hostSteps["album-close"] = [&driver](const std::string& /*argument*/, std::string& detail) {
        return closeAlbum(driver, detail);
    };
}

}  // namespace qv
