/*
 * Answers two separate questions about the item in the hub's paste slot: whether the menu offers a
 * paste into a folder, and whether the paste may run there. The first compares the screen's title,
 * the folder's key and its marks with the held item; the second looks at the network, the folder
 * the screen shows and the limits on moving a cut share folder. Neither answer includes the other,
 * so passing one says nothing about the other. Both read the slot afresh on each call, and nothing
 * is kept between calls.
 */
#include "browser/PasteRules.h"

#include "browser/DirectoryBaseViewController.h"
#include "browser/FileMenuRules.h"
#include "browser/ReservedFolderRows.h"

#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/TextUtil.h"
#include "storage/facade/FileKindIcons.h"

#include <map>

namespace qv {

namespace {


// Anything but the text "1", a missing mark included, counts as a copy, so the own-place and
// share-move limits don't apply to it.
bool isCut(const fileInformation& source) { return source.optionText("isMenuCut") == "1"; }


// The home rows of the screens and the folders they stand for.
bool isHomeRowOf(const std::string& key, const std::string& folder) {
    // A home row has a key of its own, so a plain comparison with a path would miss it: with
    // UK_MYMEMO shown and a file cut from "/FOLDER/Memo", only this table tells that both are the
    // same place.
    static const std::map<std::string, std::string, std::less<>> homes = {
        {"UK_MYFOLDER", "/FOLDER"}, {"UK_MYALBUM", "/FOLDER/Photos"}, {"UK_MYMEMO", "/FOLDER/Memo"},
        {"UK_MYRECORDER", "/FOLDER/Recorder"}};
    const auto found = homes.find(key);
    return found != homes.end() && found->second == folder;
}

// "/FOLDER/Docs" for "/Docs/a.pdf" in My Folder; "/FOLDER" for "/a.pdf".
std::string folderOfFile(const fileInformation& file) {
    // A file's fullPath starts below its area, while folder keys start with the area, so the
    // area's prefix is put in front before the two can be compared.
    const std::string parent = FileMenuRules::parentOf(fileInformation::textOf(file.fullPath));
    return (file.isShareFileOrFolder() ? "/SHAREFOLDER" : "/FOLDER") + parent;
}

bool isFavouritesKey(const std::string& key) {
    // The slash in the prefix keeps a sibling such as "/FOLDER/.Favorite.x" from counting as a
    // favourite.
    return key == "/FOLDER/.Favorite." || pf::hasPrefix(key, "/FOLDER/.Favorite./");
}

bool isFavouritesRootWithoutUploadFolder(const std::string& key) {
    // A missing configuration record is treated like an empty upload folder.
    const auto record = commonAppDelegate::configDefine();
    return key == ReservedFolderRows::kFvrtFolder && (!record || record->uploadFolderOfFvrt.get().empty());
}

}  // namespace

// Null when there is no hub or the slot is empty; callers test for it.
std::shared_ptr<fileInformation> PasteRules::heldItem() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->copyingSourceFileInfo.get() : nullptr;
}

// Each test can only refuse; the paste is offered when none does.
bool PasteRules::canShowPasteInDir(const fileInformation* folder) const {
    const auto source = PasteRules::heldItem();
    const auto hub = commonAppDelegate::calDataManger();
    const auto config = commonAppDelegate::config();
    if (!source || !folder || !hub) return false;
    const std::string title = screen_.title();
    // Without a configuration no screen counts as the file areas' screen, and the title must then
    // match the source's.
    const bool fileAreaScreen = config && title == config->shareViewTitle.get();
    // An unset source ID equals no title, not even an empty one, so it refuses here.
    if (!fileAreaScreen && hub->copyingSourceID.get() != std::optional<std::string>(title)) return false;
    const std::string& key = FileMenuRules::keyOf(*folder);
    if (FileMenuRules::isBackupFolder(key) || folder->isOffLineMode) return false;
    if (source->fileExt != FileKindIcons::kKindShortCut && (isFavouritesKey(key) || isFavouritesRootWithoutUploadFolder(key))) return false;
    if (FileMenuRules::folderIsReadOnly(key)) return false;
    if (key == ReservedFolderRows::kShareFolder || folder->isNullFileInfo()) return false;
    if (isOwnPlaceOfCutItem(*folder, *source)) return false;
    if (folder->isShareFileOrFolder() && FileMenuRules::isConfidentialFolder(*folder)) return false;
    // Either mark refuses a held folder only; a held file may still be pasted into such a folder.
    const bool accessMarks = folder->optionText("isALCSubFolder1") == "1" || folder->optionText("isALCSubFolder2") == "1";
    return !(source->isFolder() && accessMarks);
}

// A cut folder's parent, itself and what lies below it; a cut file's own folder.
bool PasteRules::isOwnPlaceOfCutItem(const fileInformation& folder, const fileInformation& source) const {
    // A copy may go back to where it came from; only a move there is refused.
    if (!isCut(source)) return false;
    const std::string& key = FileMenuRules::keyOf(folder);
    if (source.isFolder()) {
        // An item cut out of the trash is exempt, so the folder it came from can still be offered.
        if (Path::isTrashFolder(source)) return false;
        const std::string parent = FileMenuRules::parentOf(FileMenuRules::keyOf(source));
        // With "/FOLDER/Memo/Old" cut, this refuses "/FOLDER/Memo", the folder itself,
        // "/FOLDER/Memo/Old/X" and the row UK_MYMEMO.
        return key == parent || Path::isSameOrBelow(key, FileMenuRules::keyOf(source)) || isHomeRowOf(key, parent);
    }
    if (Path::isTrashFile(source)) return false;
    const std::string home = folderOfFile(source);
    // The favourites row has a key of its own too, so it is matched by hand with the folder it
    // stands for.
    return key == home || (key == ReservedFolderRows::kFvrtFolder && home == "/FOLDER/.Favorite.") ||
           isHomeRowOf(key, home);
}

bool PasteRules::canPasteInDir(const fileInformation* folder) const {
    if (!folder || !CurrentNetworkStatus::reachable() || folder->isOffLineMode) return false;
    // The folder on screen is judged by its key apart from the folder passed in; a screen with no
    // folder gives an empty key and is refused.
    const std::string shownKey = screen_.currentDirInfo ? FileMenuRules::keyOf(*screen_.currentDirInfo) : std::string();
    if (shownKey.empty() || shownKey == "/" || shownKey == ReservedFolderRows::kShareFolder ||
        shownKey == ReservedFolderRows::kUploadFolder) {
        return false;
    }
    // The backup and offline tests use the uniform path here, not the key as the menu's test does.
    const std::string uniform = Path::uniformPathOfFileInfo(*folder);
    if (FileMenuRules::isBackupFolder(uniform) || FileMenuRules::isOfflineFolder(uniform) || folder->isReadOnly) {
        return false;
    }
    const auto source = PasteRules::heldItem();
    // An empty slot is refused for a favourites folder, but elsewhere it doesn't refuse by itself.
    if (Path::isFavoriteFolder(FileMenuRules::keyOf(*folder)) && (!source || source->fileExt != FileKindIcons::kKindShortCut)) return false;
    if (folder->isTrashFolder()) return false;
    // Copies, files and folders from outside the share area skip this limit.
    if (source && source->isFolder() && isCut(*source) && source->isShareFileOrFolder()) {
        const std::string top = DirectoryBaseViewController::getFolderPathWith2Layer(FileMenuRules::keyOf(*folder));
        // The source's key must begin with the target's top path; when no such path can be formed,
        // the move is let through.
        return top.empty() || pf::hasPrefix(FileMenuRules::keyOf(*source), top);
    }
    return true;
}

}  // namespace qv
