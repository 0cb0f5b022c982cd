/*
 * Decides which titles the long-press menu of one file row offers, and in what order. The work
 * runs in two passes: candidates() appends the titles the file could have, in display order, and
 * removals() collects the titles that its rights, kind and state forbid; the difference is the
 * menu. Titles are compared as plain text, so the localized string itself identifies an item. The
 * passes share one Pressed record, and the first pass leaves a lock finding in it that the second
 * reads, so they must run in that order.
 */
#include "browser/FileLongPressMenu.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/TextHelpers.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>
#include <set>

namespace qv {

namespace {

using Titles = std::vector<std::string>;

// Built anew for each menu, so one set of strings serves both passes. Two entries with the same
// text would be removed together, because removal compares text.
struct MenuTitles {
    std::string edit = pf::localized("menu_file_edit");
    std::string play = pf::localized("menu_file_play");
    std::string show = pf::localized("menu_file_show");
    std::string slideList = pf::localized("pdfpicker_menu_create_slidelist");
    std::string rename = pf::localized("menu_file_rename");
    std::string remove = pf::localized("menu_file_delete");
    std::string copy = pf::localized("menu_file_copy");
    std::string lock = pf::localized("menu_file_lock");
    std::string unlock = pf::localized("menu_file_unlock");
    std::string allowEditing = pf::localized("menu_file_edit_allow");
    std::string forbidEditing = pf::localized("menu_file_edit_forbidden");
    std::string mail = pf::localized("menu_file_mail_send");
    std::string otherApp = pf::localized("menu_file_open_other_app");
    std::string netPrint = pf::localized("menu_file_netprint");
    std::string lockingPrefix = pf::localized("menu_file_locking");
};

constexpr const char* kOfflineFavourites = "Documents/OffLineData/.Favorite.";

// What the decision reads of the file, worked out once.
struct Pressed {
    // A reference, not a copy: the record must outlive this struct. The fields below are
    // initialized from it in declaration order, so kind has to stay above folderFavourite, which
    // reads it.
    const fileInformation& record;
    int64_t kind = record.fileExt;
    bool inTrash = Path::isTrashFile(record);
    bool folderFavourite = kind == FileKindIcons::kKindShortCut &&
                           pf::hasSuffix(fileInformation::textOf(record.displayName), ".folder.fvrt");
    // Written by addLockItems, read by removals; false until then.
    bool lockedByOther = false;
};

struct Context {
    const AppConfig& config;
    const ConfigInfo* settings;
    const MenuTitles& titles;
};

// Adds at most one title, and exactly one outside the trash. addLockItems relies on it being the
// first item of the list.
void addOpenItem(Titles& items, const Pressed& file, bool editable, const MenuTitles& titles) {
    if (file.inTrash) return;
    if (editable) {
        items.push_back(titles.edit);
    } else if (file.kind == FileKindIcons::kKindAudio || file.kind == FileKindIcons::kKindMovie) {
        items.push_back(titles.play);
    } else {
        items.push_back(titles.show);
    }
}

// Applies only to online files whose uk starts with "/SHAREFILE/". An unlocked file gets the lock
// items, a file locked by the signed-in user gets unlock, and a lock held by someone else adds
// nothing but is noted for removals(). With accessType 3 neither locking nor that note happens,
// though the user's own lock can still be released.
void addLockItems(Titles& items, Pressed& file, const Context& context) {
    const fileInformation& record = file.record;
    if (!context.config.hasFileLock || record.isOffLineMode || !pf::hasPrefix(fileInformation::textOf(record.uk), "/SHAREFILE/")) {
        return;
    }
    const std::string& lockUser = fileInformation::textOf(record.lockUserId);
    if (record.accessType() != 3 && lockUser.empty()) {
        if (file.inTrash) return;
        items.push_back(context.titles.lock);
        if (!pf::hasSuffix(fileInformation::textOf(record.displayName), ".folder.fvrt")) {
            // Outside the trash the front item is the open title, so the combined item carries the
            // word for edit, play or show.
            const std::string first = items.empty() ? std::string() : items.front();
            items.push_back(pf::format(pf::localized("custom_locking"), first));
        }
    } else if (context.settings && !lockUser.empty() && lockUser == context.settings->userName.get()) {
        if (!file.inTrash) items.push_back(context.titles.unlock);
    } else if (record.accessType() != 3) {
        file.lockedByOther = true;
    }
}

// The policy switch is not the last word: a kind the facade accepts is offered even when the
// switch forbids it or settings is null. The trash, folder favourites and the kind filter rule the
// item out before that.
bool mayHandToOtherApps(const Pressed& file, const Context& context) {
    if (file.inTrash || file.folderFavourite || !AppConfig::filterOpenWithOtherApp(file.kind)) return false;
    const bool policyAllows = context.settings && !context.settings->disableSendFileToOtherApp.load();
    return policyAllows || StorageServiceLogic::fileCanSendFileToOtherApp(file.kind);
}

Titles candidates(Pressed& file, const Context& context, bool inSharedFolder, const std::string& tabID,
                  bool editable) {
    const MenuTitles& titles = context.titles;
    const fileInformation& record = file.record;
    Titles items;
    addOpenItem(items, file, editable, titles);
    if ((file.kind == FileKindIcons::kKindPdf || file.kind == FileKindIcons::kKindPicture) &&
        context.config.isSupportServer2_7()) {
        items.push_back(titles.slideList);
    }
    if (!file.inTrash) items.insert(items.end(), {titles.rename, titles.remove, titles.copy});
    addLockItems(items, file, context);
    // A trashed file can hold only the slide-list title by now; everything below is for files
    // outside the trash.
    if (file.inTrash) return items;
    // The title names the change, not the state: a file that may be edited now offers to forbid
    // it.
    if (inSharedFolder) items.push_back(record.editpermission ? titles.forbidEditing : titles.allowEditing);
    if (context.config.enableSendingMail && context.settings && context.settings->enableMail.load()) {
        items.push_back(titles.mail);
    }
    if (context.config.enableWebLinkCreating()) items.push_back(context.config.webLinkCreating());
    if (mayHandToOtherApps(file, context)) items.push_back(titles.otherApp);
    if (context.config.enableNetPrint && (tabID == "TABID_FOLDER" || tabID == "TABID_ALBUM") &&
        AppConfig::filterNetPrintFileByExtension(Path::pathExtension(fileInformation::textOf(record.displayName)))) {
        items.push_back(titles.netPrint);
    }
    return items;
}

// The result has no trailing slash: "a/b/c.pdf" gives "a/b", and a path without a slash gives "".
std::string parentPath(const std::string& fullPath) {
    const size_t slash = fullPath.rfind('/');
    return slash == std::string::npos ? std::string() : fullPath.substr(0, slash);
}

// A read-only file keeps only opening, copy, web link, mail and other applications; a
// briefcase file outside the backup folder also keeps rename and delete.
void removeForReadOnly(std::set<std::string>& removed, const Titles& items, const Pressed& file, const Context& context) {
    const MenuTitles& titles = context.titles;
    // Being kept here protects a title from this rule only; another rule in removals() can still
    // drop it.
    std::set<std::string> kept = {titles.play, titles.show, titles.copy, context.config.webLinkCreating(), titles.mail,
                                  titles.otherApp};
    if (file.record.isBriefCaseFile && !Path::isBackupFolder(file.record)) kept.insert({titles.rename, titles.remove});
    for (const std::string& item : items) {
        if (!kept.count(item)) removed.insert(item);
    }
}

// The titles that the removal rules name.
std::set<std::string> removals(const Titles& items, const Pressed& file, const Context& context, bool disabled) {
    const MenuTitles& titles = context.titles;
    const fileInformation& record = file.record;
    const std::string webLink = context.config.webLinkCreating();
    // The rules only ever add to this set, so their order does not matter and naming a title that
    // is not in the menu is harmless.
    std::set<std::string> removed;
    const auto remove = [&removed](std::initializer_list<std::string> names) { removed.insert(names); };
    const std::string extension = pf::toLowerAscii(Path::pathExtension(fileInformation::textOf(record.displayName)));
    // TIFF and audio files are recognized by extension even when their kind is the catch-all one,
    // so they keep their open item.
    if (file.kind == FileKindIcons::kKindOther && !isTiffExtension(extension) && !isAudioExtension(extension)) {
        remove({titles.edit, titles.play, titles.show});
    }
    if (disabled) remove({titles.rename, titles.remove, titles.copy, titles.mail, webLink});
    // Any value other than 1 counts as not editable. A briefcase file still keeps rename and
    // delete under this rule.
    if (record.canEdit != 1) {
        remove({titles.allowEditing, titles.forbidEditing});
        if (!record.isBriefCaseFile) remove({titles.rename, titles.remove});
    }
    if (record.isReadOnly) removeForReadOnly(removed, items, file, context);
    if (file.kind == FileKindIcons::kKindShortCut) remove({titles.mail, webLink});
    if (record.isOffLineMode) {
        remove({titles.copy, titles.allowEditing, titles.forbidEditing, titles.mail, webLink, titles.netPrint});
        // Tests the direct parent folder only: "/x/Documents/OffLineData/.Favorite./a.pdf"
        // matches, a file one folder deeper does not.
        const bool inFavourites = pf::hasSuffix(parentPath(fileInformation::textOf(record.fullPath)), kOfflineFavourites);
        if (!record.isBriefCaseFile && !inFavourites) remove({titles.rename, titles.remove});
    }
    if (file.lockedByOther) remove({titles.rename, titles.remove, titles.allowEditing, titles.forbidEditing});
    if (record.isFile() && record.actionType == "COPY" && record.actionFileType == "0") {
        remove({titles.rename, titles.remove, titles.allowEditing, titles.forbidEditing, titles.lock, titles.unlock});
        for (const std::string& item : items) {
            // The combined lock item is formatted text that no fixed title equals, so it is found
            // by its prefix. An empty prefix would match every item, hence the test before it.
            if (!titles.lockingPrefix.empty() && pf::hasPrefix(item, titles.lockingPrefix)) removed.insert(item);
        }
    }
    return removed;
}

}  // namespace

// A null settings is accepted: it drops the mail item and leaves no user to own a lock, so any
// existing lock counts as another's unless accessType is 3.
std::vector<std::string> FileLongPressMenu::items(const AppConfig& config, const ConfigInfo* settings, bool disabled,
                                                  bool inSharedFolder, const std::string& tabID,
                                                  const fileInformation& record, bool editable) {
    const MenuTitles titles;
    const Context context{config, settings, titles};
    Pressed file{record};
    Titles items = candidates(file, context, inSharedFolder, tabID, editable);
    const std::set<std::string> removed = removals(items, file, context, disabled);
    // Erasing keeps the order of the remaining titles.
    std::erase_if(items, [&removed](const std::string& item) { return removed.count(item) > 0; });
    return items;
}

}  // namespace qv
