#pragma once
// The folder menu's decisions, from the folder shown and the screen's state: which items the
// menu offers, whether its button is enabled, whether a folder may be made in the folder
// shown and whether the folder shown may be deleted. No state; main thread (they read the
// network status and the run-time settings).

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class fileInformation;

class FolderMenuRules {
public:
    FolderMenuRules() = delete;

    // What the screen knows when the menu opens.
    struct ScreenState {
        const fileInformation* shownFolder = nullptr;  // currentDirInfo
        const FileInfoList* rows = nullptr;            // the list shown
        bool searchEnabled = false;
        bool isCanCreateFolder = false;
        bool sortBtnEnable = false;
        bool canUseTrash = true;  // the edition's
        bool canShowPaste = false;  // a held item is offered here
        bool canPaste = false;      // and may be pasted now
    };

    // The items' actions: the folder menu's dispatcher indexes, and the folder deletion.
    enum class Action : int64_t { sort = 0, search = 1, paste = 2, createFolder = 3, deleteFolder = -2 };
    struct Item {
        std::string key;  // the localisation key of its title
        Action action;
        bool enabled = true;
    };

    // Sort, search, new folder, delete folder, paste: the applicable ones, in menu order.
    static std::vector<Item> items(const ScreenState& state);
    static bool enableMenuButton(const ScreenState& state);

    // searchResultAtHits: the screen is a search-result screen showing its hits (an empty
    // folder history); filePicker: the screen picks a file for another screen.
    static bool canMakeDir(const fileInformation* folder, bool searchResultAtHits, bool filePicker);
    // rows: the list shown; only an empty folder (nothing but the parent row) may go.
    static bool canDeleteDir(const fileInformation* folder, const FileInfoList& rows);
};

}  // namespace qv
