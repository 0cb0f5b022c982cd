/*
 * Turns a long press on a row into a pick that another screen receives as a notification.
 * handleLongPress remembers the row, builds its path text and asks for confirmation; the alert's
 * closure hands the text to alertViewTag, which posts the pick and pops the picker. fileInsertType
 * steers the root rows, the rows that may be picked and the contents of the notification. Whoever
 * sets it must then call refreshDefaultDataArray, since the constructor has already built the list
 * for a memo pick.
 */
#include "browser/FileSelectViewController.h"

#include "browser/ReservedFolderRows.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/ImageLabel.h"
#include "common/QVTableView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "screens/FilePickNotification.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

#include <string>

namespace qv {

namespace {

// Read on every call, for the root rows and again at the press. Without a configuration, folders
// are not offered to chat.
bool chatCarriesFolders() {
    const auto config = commonAppDelegate::config();
    return config && config->enableChatAddFolder;
}

// The search resumes at the same place after each erased slash, so longer runs shrink too: "a///b"
// becomes "a//b", then "a/b".
std::string withoutDoubleSlashes(std::string text) {
    for (size_t found = text.find("//"); found != std::string::npos; found = text.find("//", found)) {
        text.erase(found, 1);
    }
    return text;
}

}  // namespace

// A virtual call in a constructor reaches this class's own defaultDataArray, not that of a derived
// class. fileInsertType still has its default here, so the list is the memo one.
FileSelectViewController::FileSelectViewController() {
    todoType = kPickerScreen;
    dataArray = defaultDataArray();
}

// The hub's screen on top is not left pointing at a picker that is gone.
FileSelectViewController::~FileSelectViewController() {
    // When this destructor runs the last shared owner is gone, so a weak reference to this picker
    // reads as expired. A reference to a screen still alive is left as it is.
    const auto hub = commonAppDelegate::calDataManger();
    if (hub && hub->albumView.get().expired()) hub->albumView.set({});
}

DirectoryBaseViewController::Rows FileSelectViewController::defaultDataArray() {
    const Rows areas = ShareViewController::defaultDataArray();
    // Both areas are addressed by index below, so a shorter list from the base class gives an
    // empty picker rather than a read past its end.
    if (areas.size() < 2) return {};
    if (fileInsertType != kAttachToChat) return {areas[0], areas[1]};
    if (chatCarriesFolders()) return {areas[0], areas[1]};
    // Chat without folders gets the second area alone.
    return {areas[1]};
}

// Before the view is loaded only dataArray changes; there is no layout to refresh yet.
void FileSelectViewController::refreshDefaultDataArray() {
    dataArray = defaultDataArray();
    if (isViewLoaded()) refreshLayoutAndData();
}

void FileSelectViewController::viewWillAppear(bool animated) {
    ShareViewController::viewWillAppear(animated);
    const auto config = commonAppDelegate::config();
    // Set after the base class's turn, so the picker's title and button text replace what it may
    // have set.
    if (config) setTitle(config->shareViewTitle.get());
    leftButton()->setTitle(pf::localized("button_cancel_japanese"));
    leftButton()->sizeToFit();
    const bool menu = fileInsertType == kInsertIntoMemo || fileInsertType == kAttachToChat;
    rightButton()->setHidden(!menu);
    // Despite its name, the flag turns true at the first appearance with a visible right button.
    // That button is disabled just once; on a later return its state is left alone.
    if (menu && !isFirstCreated) {
        rightButton()->setEnabled(false);
        isFirstCreated = true;
    }
}

void FileSelectViewController::viewWillDisappear(bool animated) {
    removeObservers();
    ShareViewController::viewWillDisappear(animated);
}

void FileSelectViewController::cancel() {
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::string FileSelectViewController::pathTextOf(const fileInformation& row) const {
    const auto config = commonAppDelegate::config();
    const auto names = config ? config->displaynameShowDic : std::nullopt;
    // Copied into a std::map, the type handed to displayNameShow; with no names configured the map
    // is empty, not null.
    const std::map<std::string, std::string> shown = names ? std::map<std::string, std::string>(names->begin(), names->end())
                                                           : std::map<std::string, std::string>();
    const std::string name = row.displayNameShow(&shown);
    const std::string bar = pathLabel() ? pathLabel()->text() : std::string();
    // With the bar "/Docs/" and the name "Plan" the joined text "/Docs//Plan" becomes
    // "/Docs/Plan". An empty bar gives the name alone, without a leading slash.
    return withoutDoubleSlashes(bar.empty() ? name : bar + "/" + name);
}

void FileSelectViewController::handleLongPress(pf::Point pointInTable) {
    const auto indexPath = tableView() ? tableView()->indexPathForRowAtPoint(pointInTable) : std::nullopt;
    const auto row = indexPath ? selectedFileInfo(*indexPath) : nullptr;
    if (!row) return;
    // Remembered before the remaining checks, so a press that shows no alert still replaces the
    // selection. alertViewTag later takes the chat pick's file from this field, not from the
    // closure.
    currentSelectedFileInfo = row;
    const auto navigation = navigationController();
    // A picker that is not on top of its navigation stack shows no alert.
    if (!navigation || navigation->topViewController().get() != this) return;
    if (row->fileExt == StorageServiceLogic::kKindFolder && ReservedFolderRows::isParentRow(*row)) return;
    const std::string path = pathTextOf(*row);
    // The alert holds the picker weakly, so a confirmation after it has gone does nothing.
    // shared_from_this requires the picker to be owned by a shared_ptr.
    const auto weak = std::weak_ptr(std::static_pointer_cast<FileSelectViewController>(shared_from_this()));
    if (fileInsertType == kAttachToChat) {
        // Any file may be attached; a folder only when chat carries folders and it belongs to the
        // shared area.
        const bool allowed = !row->isFolder() || (chatCarriesFolders() && row->isShareFileOrFolder());
        if (!allowed) return;
        const std::string isFolder = row->isFolder() ? "1" : "0";
        AlertView::alertWithTitle(
            pf::localized("insert_file_as_attachment"), path, pf::localized("alert_ok"),
            [weak, path, isFolder] {
                const pf::StringMap option = {{std::string(kPathSelectFile), path},
                                              {std::string(kPathSelectIsFolder), isFolder}};
                if (const auto picker = weak.lock()) picker->alertViewTag(kChatAttachmentTag, 0, &option);
            },
            pf::localized("alert_cancel"), {});
        return;
    }
    AlertView::alertWithTitle(
        pf::localized("menu_file_path_copy"), path, pf::localized("alert_ok"),
        [weak, path] {
            const pf::StringMap option = {{std::string(kPathSelectFile), path}};
            if (const auto picker = weak.lock()) picker->alertViewTag(kMemoPathTag, 0, &option);
        },
        pf::localized("alert_cancel"), {});
}

void FileSelectViewController::alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) {
    // Only button 0 with one of the two tags confirms; anything else leaves the picker open and
    // posts nothing.
    if (buttonIndex != 0 || (tag != kMemoPathTag && tag != kChatAttachmentTag)) return;
    pf::Value::Dictionary pick = {
        {std::string(FilePickNotification::kPathKey), pf::Value(pf::optionValue(option, kPathSelectFile))}};
    if (tag == kChatAttachmentTag) {
        if (currentSelectedFileInfo) pick[std::string(FilePickNotification::kFileKey)] = currentSelectedFileInfo->archived();
        // The flag travels through the option map as text and leaves as an integer: "1" becomes 1,
        // anything else 0.
        pick[std::string(FilePickNotification::kIsFolderKey)] =
            pf::Value(static_cast<int64_t>(pf::optionValue(option, kPathSelectIsFolder) == "1" ? 1 : 0));
    }
    // Kept alive through the pop that follows.
    const auto self = shared_from_this();
    // Posted before the pop, while the picker is still on its navigation stack.
    pf::NotificationCenter::defaultCenter().post(std::string(FilePickNotification::kName), this,
                                                 pf::Value(std::move(pick)));
    cancel();
}

}  // namespace qv
