#pragma once
// The permission rules of a folder screen's rows: whether a row may be renamed, deleted, cut,
// restored, have its path copied, be chosen as an upload folder or be edited. They decide the
// long-press file menu (FileMenuItems), swipe-to-delete and whether a shortcut's target may
// be edited. Every rule answers no for a missing record, and a record without a key has an
// empty path, which every rule that needs a path refuses.
//
// The rules read the row as listed, the screen (its folder, its switched-off state), the
// edition's switches, the per-user record and the run-time settings; they ask the server
// nothing. No state of their own; main thread.

#include <string>
#include <string_view>

namespace qv {

class DirectoryBaseViewController;
class fileInformation;

class FileMenuRules {
public:
    // screen: the screen whose rows are judged (a plain reference; it outlives the rules).
    explicit FileMenuRules(const DirectoryBaseViewController& screen) : screen_(screen) {}

    [[nodiscard]] bool canFolderShowDeleteMenu(const fileInformation* row) const;
    [[nodiscard]] bool canFolderShowRenameMenu(const fileInformation* row) const;
    [[nodiscard]] bool canShowCutMenu(const fileInformation* row) const;
    [[nodiscard]] bool canShowCopyPathMenu(const fileInformation* row) const;
    // The restore items, and whether deleting asks for a deletion for good.
    [[nodiscard]] bool canShowRevertMenu(const fileInformation* row) const;
    // Swipe-to-delete.
    [[nodiscard]] bool canShowDeleteMenu(const fileInformation* row) const;
    [[nodiscard]] bool canBeSelectedAsUploadFolder(const std::string& path, const std::string& key) const;
    // The screen shows Share Folder or a folder in it.
    [[nodiscard]] bool isInSharedFolder() const;
    // A text memo the user may edit here; editableIpad answers for a shortcut's target.
    [[nodiscard]] bool editable(const fileInformation* row) const;
    [[nodiscard]] bool editableIpad(const fileInformation* row) const;

    // With file locks on: an online Share Folder file whose lock another user holds.
    [[nodiscard]] static bool isLockedByOtherUser(const fileInformation& row);
    // The server is copying from this file.
    [[nodiscard]] static bool isCopySource(const fileInformation& row);
    [[nodiscard]] static bool isCopyDestination(const fileInformation& row);

    // Paths and keys.
    [[nodiscard]] static bool isBackupFolder(std::string_view path);
    [[nodiscard]] static bool isOfflineFolder(std::string_view path);
    // The keys of the screens' own rows and of the special folders.
    [[nodiscard]] static bool isSpecialKey(std::string_view key);
    [[nodiscard]] static bool isConfidentialFolder(const fileInformation& row);
    [[nodiscard]] static bool folderIsReadOnly(const std::string& path);
    // The key or path without its last component ("" for a top-level one).
    [[nodiscard]] static std::string parentOf(const std::string& key);
    [[nodiscard]] static const std::string& keyOf(const fileInformation& row);
    // The row's name as lists show it (the edition's shown names applied).
    [[nodiscard]] static std::string shownNameOf(const fileInformation& row);
    // The parent of the row's full path ends with the offline favourites store.
    [[nodiscard]] static bool isInOfflineFavourites(const fileInformation& row);

private:
    bool passesCommonCutTests(const fileInformation& row, const std::string& path) const;
    bool fileMayBeDeleted(const fileInformation& row) const;

    const DirectoryBaseViewController& screen_;
};

}  // namespace qv
