/*
 * Drives the screens behind the file menu's items from text steps. Each step takes one argument
 * string, answers whether it worked, and uses the detail string for a failure reason or a result;
 * add() files the steps under their names in hostSteps. No step hands anything to the next: a step
 * looks up its screen anew, on top of the navigation stack or in the window's view tree, so an
 * earlier step must have brought that screen up. Steps that name a file find its record through
 * one shared folder lookup.
 */
#include "app/road/FileMenuWalkSteps.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "app/QuorvaneAppDelegate.h"
#include "browser/DirectoryBaseViewController.h"
#include "browser/FolderSlideLists.h"
#include "browser/FormPickerDialog.h"
#include "browser/NetPrintPhotoModel.h"
#include "browser/NetPrintPhotoViewController.h"
#include "browser/NetPrintViewController.h"
#include "browser/WebPublishViewController.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "screens/QVNavigationController.h"
#include "browser/SlidePanelView.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/FileUtil.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Driver.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace qv {

namespace {

// Finds the record by listing the parent folder and matching the last path component: for
// "Photos/a.jpg" the folder comes from "/FOLDER/Photos/a.jpg" and the name sought is "a.jpg". Null
// means a failed listing or no such name, and detail tells which.
std::shared_ptr<fileInformation> myFolderFile(const std::string& path, std::string& detail) {
    const std::string folder = Path::parentPathFromPath("/FOLDER/" + path);
    FileInfoList listing;
    if (StorageServiceLogic::getFolderInfo(Path::urlPathFromPath(folder), listing, true, nullptr) != ResultCode::kSuccess) {
        detail = "the folder " + folder + " could not be listed";
        return nullptr;
    }
    auto record = StorageServiceLogic::fileWithName(pf::FileUtil::lastComponent(path), listing);
    if (!record) detail = "no " + path + " in " + folder;
    return record;
}

// Splits at the first space, so the path may hold spaces itself: "weblink My Docs/a b.pdf" gives
// the item "weblink" and the path "My Docs/a b.pdf".
bool fileMenuItem(const std::string& argument, std::string& detail) {
    const auto space = argument.find(' ');
    const std::string item = argument.substr(0, space);
    const auto delegate = QuorvaneAppDelegate::sharedAppDelegate();
    const auto navigation = delegate ? delegate->rootNavigation() : nullptr;
    const auto screen = navigation ? std::dynamic_pointer_cast<DirectoryBaseViewController>(navigation->topViewController())
                                   : nullptr;
    // This has to come before the path is cut out: without a space, npos + 1 wraps to 0 and the
    // whole argument would pass for a path. A missing screen is reported ahead of a malformed
    // argument.
    if (!screen || space == std::string::npos) {
        detail = screen ? "give an item and a path" : "no folder screen on top";
        return false;
    }
    // The file is looked up before the item is compared, so an unknown item is reported only for a
    // file that exists.
    const auto record = myFolderFile(argument.substr(space + 1), detail);
    if (!record) return false;
    if (item == "slidelist") {
        return FolderSlideLists::openSlidePanelView(screen, record) != nullptr;
    }
    if (item == "weblink") {
        navigation->pushViewController(WebPublishViewController::createForFile(*record), true);
        return true;
    }
    if (item == "netprint") {
        navigation->pushViewController(NetPrintViewController::createForFile(*record), true);
        return true;
    }
    detail = "no item " + item;
    return false;
}

// Depth-first search: the view itself is tried before its subviews, and the first match ends it. A
// null view counts as nothing found, so callers need not check the window first.
template <class Shown>
std::shared_ptr<Shown> shownView(const std::shared_ptr<pf::View>& view) {
    if (!view) return nullptr;
    if (auto found = std::dynamic_pointer_cast<Shown>(view)) return found;
    for (const auto& child : view->subviews()) {
        if (auto found = shownView<Shown>(child)) return found;
    }
    return nullptr;
}

// Spins the wheel of the form's picker dialog to the row (from 0), as a person would.
bool pickRow(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto dialog = shownView<FormPickerDialog>(commonAppDelegate::window());
    const auto picker = dialog ? dialog->picker() : nullptr;
    if (!picker) {
        detail = "no picker dialog shown";
        return false;
    }
    // The argument has to begin with a number, because std::stoll throws on other text instead of
    // making the step fail.
    if (driver.pick(picker, std::stoll(argument))) return true;
    detail = driver.lastError();
    return false;
}

// Compares the whole display name, and the first of several equal names is ticked. The position in
// the panel's data array serves as the selected index.
bool tickSlideList(const std::string& name, std::string& detail) {
    const auto panel = shownView<SlidePanelView>(commonAppDelegate::window());
    if (!panel) {
        detail = "no slide panel shown";
        return false;
    }
    const auto& rows = panel->dataArrayQV();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (fileInformation::textOf(rows[i]->displayName) != name) continue;
        panel->setSelectIndex(static_cast<int64_t>(i));
        // The index is set before the reload, so that rows rebuilt by it can show the new choice.
        panel->tableview()->reloadData();
        return true;
    }
    detail = "no " + name + " in the panel";
    return false;
}

bool setAlertField(const std::string& text, std::string& detail) {
    const auto alert = pf::Driver().visibleAlert();
    if (!alert || alert->textFields().empty()) {
        detail = "no alert with a field";
        return false;
    }
    // Replaces whatever the field held, without going through typed keys; an empty argument clears
    // it.
    alert->textFields().front()->setText(text);
    return true;
}

// Waits until the thumbnail grid on top has every picture.
bool previewsDone(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto delegate = QuorvaneAppDelegate::sharedAppDelegate();
    const auto navigation = delegate ? delegate->rootNavigation() : nullptr;
    const auto grid = navigation ? std::dynamic_pointer_cast<NetPrintPhotoViewController>(navigation->topViewController())
                                 : nullptr;
    if (!grid) {
        detail = "no thumbnail grid on top";
        return false;
    }
    // The thumbnails are read again on every check, so pictures that arrive during the wait are
    // noticed. A grid without thumbnails passes at once, with "0 pictures" as detail.
    const auto allThere = [&grid] {
        for (const auto& model : grid->showThumbnails()) {
            if (!model->image) return false;
        }
        return true;
    };
    const bool done = driver.runUntil(allThere, std::stod(argument.empty() ? "10" : argument));
    detail = std::to_string(grid->showThumbnails().size()) + " pictures" + (done ? "" : " not all fetched");
    return done;
}

// On success detail carries the file's content, not a message.
bool showFile(const std::string& path, std::string& detail) {
    const auto record = myFolderFile(path, detail);
    if (!record) return false;
    bool read = false;
    // The outcome is judged as soon as this call returns, so the callback must have run by then.
    // The separate flag lets an empty file count as read, which an empty detail could not show.
    StorageServiceLogic::downloadFileToMemory(*record, [&](const pf::Bytes& bytes) {
        detail.assign(bytes.begin(), bytes.end());
        read = true;
    });
    if (!read) detail = "the download failed";
    return read;
}

}  // namespace

// Both editions build without net print: the demo turns it on for the walk.
bool switchNetPrint(const std::string& argument, std::string& detail) {
    const auto config = commonAppDelegate::config();
    if (!config || (argument != "on" && argument != "off")) {
        detail = config ? "give on or off" : "no configuration";
        return false;
    }
    // The check above leaves just "on" and "off", so a false comparison means "off". The value
    // stays in the shared configuration for later steps.
    config->enableNetPrint = argument == "on";
    return true;
}

void FileMenuWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["file-menu"] = fileMenuItem;
    options.hostSteps["net-print"] = switchNetPrint;
    options.hostSteps["alert-field"] = setAlertField;
    // The driver is captured by reference and must outlive the options that hold these steps.
    options.hostSteps["pick"] = [&driver](const std::string& argument, std::string& detail) {
        return pickRow(driver, argument, detail);
    };
    options.hostSteps["previews-done"] = [&driver](const std::string& argument, std::string& detail) {
        return previewsDone(driver, argument, detail);
    };
    options.hostSteps["slide-tick"] = tickSlideList;
    options.hostSteps["show-file"] = showFile;
}

}  // namespace qv
