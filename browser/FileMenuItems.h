#pragma once
// The long-press file menu of a folder screen: which rows get a menu (the gates), and the
// items of a row's menu in their order. A file's own items come from the edition
// configuration (FileLongPressMenu through AppConfig::longTouchMenuItems); the screen adds
// its items after them (rename of a folder, shortcut, upload folder, the shortcut's folder,
// briefcase, delete, restore and original location, cut, copy path) by FileMenuRules, places
// cut and copy path beside their neighbours, and puts the trash items first for a row in a
// trash. Items are localised titles; the dispatcher tells them apart by title. No state;
// main thread.

#include <string>
#include <vector>

namespace qv {

class DirectoryBaseViewController;
class fileInformation;

class FileMenuItems {
public:
    struct Item {
        std::string title;        // localised
        bool fromEdition = false;  // its action reaches the dispatcher one turn of the main queue later
    };

    // screen: the screen pressed (a plain reference; it outlives this object).
    explicit FileMenuItems(const DirectoryBaseViewController& screen) : screen_(screen) {}

    // Gates 3 to 7 for the pressed row: the screen on top, offline shortcuts only in the
    // offline favourites store, the screen's file filter, no copy destination, and the
    // folder rows that may have a menu.
    [[nodiscard]] bool rowGetsMenu(const fileInformation& row) const;
    // The row's items in display order; empty: no menu.
    [[nodiscard]] std::vector<Item> items(const fileInformation& row) const;

private:
    bool folderGetsMenu(const fileInformation& row) const;
    std::vector<std::string> editionItems(const fileInformation& row) const;
    // The file's items followed by the screen's, placed and ordered.
    std::vector<std::string> withScreenItems(std::vector<std::string> items, const fileInformation& row) const;
    bool offersShortcut(const fileInformation& row) const;
    bool offersUploadFolder(const fileInformation& row) const;
    bool offersShortcutFolder(const fileInformation& row) const;
    bool offersBriefcase(const fileInformation& row) const;
    bool offersDelete(const fileInformation& row) const;

    const DirectoryBaseViewController& screen_;
};

}  // namespace qv
