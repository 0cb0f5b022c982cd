#pragma once
// The long-press file menu of a folder screen and what its items do: the press picks the row
// under the finger (it becomes the screen's selected row whether or not a menu follows), the
// gates and items come from FileMenuItems, and the chosen item's title reaches the screen's
// sheet dispatcher with tag 100, which hands it to dispatch(). Each item acts on the
// selected row: open, rename (RenameDialog), delete and restore (TrashOperations), copy and
// cut into the hub's paste slot, copy path, original location, lock, unlock, edit
// permission, mail, another application, web link, net print, shortcut, upload folder, the
// shortcut's folder, briefcase and slide list. Owned by its screen, which outlives it.
// Main thread.

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class DirectoryBaseViewController;
class fileInformation;

class FileMenuActions {
public:
    static constexpr int64_t kFileMenuTag = 100;
    // The option key that carries the chosen item's title to the dispatcher.
    static constexpr std::string_view kTitleKey = "TITLE_MENU";

    // screen: the owner (a plain back reference).
    explicit FileMenuActions(DirectoryBaseViewController& screen) : screen_(screen) {}

    // A long press that began at the point (in the table's coordinates).
    void handleLongPress(pf::Point pointInTable);
    // The chosen item, by its localised title; a title no item has does nothing.
    void dispatch(const std::string& title);

    // The texts the copy-path and original-location items produce (nothing for an empty path).
    [[nodiscard]] std::optional<std::string> shownPathOfCopy(const fileInformation& row) const;
    [[nodiscard]] std::string originalLocationText(const fileInformation& row) const;

private:
    void showMenu(const std::shared_ptr<fileInformation>& row);
    bool dispatchOwnItem(const std::string& title, const std::shared_ptr<fileInformation>& row);
    void open(const std::shared_ptr<fileInformation>& row);
    void holdForPaste(const std::shared_ptr<fileInformation>& row, bool cut);
    void copyPath(const fileInformation& row);
    void showOriginalLocation(const fileInformation& row);
    void lock(const fileInformation& row, bool lock);
    void changeEditPermission(fileInformation& row, int64_t flag);
    void openInOtherApplication(const std::shared_ptr<fileInformation>& row);
    void createWebLink(const fileInformation& row);
    void storeInBriefcase(fileInformation& row);
    std::string shownPath(const std::string& rawPath, bool offline, bool shortcut) const;

    DirectoryBaseViewController& screen_;
};

}  // namespace qv
