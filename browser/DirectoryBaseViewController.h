#pragma once
// The base of every folder screen: the rows it shows and the redraw of one row when its
// thumbnail arrives. Folder screens register themselves as the data hub's albumView to
// receive finished thumbnails (FolderThumbnailTarget); the application delegate tells that screen to refresh its
// paste and search buttons when the application becomes active. The open-file dispatcher
// hands it favourite shortcuts to open (FvrtFileDelegate). Main thread only.

#include "config/FolderThumbnailTarget.h"
#include "storage/FvrtFileDelegate.h"
#include "storage/FvrtFileInfo.h"

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class fileInformation;

class DirectoryBaseViewController : public pf::ViewController,
                                    public FolderThumbnailTarget,
                                    public FvrtFileDelegate {
public:
    // Key of refreshLayoutAndData's dictionary: the index of the row whose thumbnail arrived.
    static constexpr std::string_view kIndexThumbnailKey = "indexthumnnail";

    std::vector<std::shared_ptr<fileInformation>> dataArray;

    // {"indexthumnnail": row index}: redraws that row with its thumbnail.
    virtual void refreshLayoutAndData(const pf::Value& data);

    bool takeThumbnail(const std::string& remoteName, const pf::Image& picture) override;

    // Drops the thumbnail downloads not yet started (none are queued yet).
    virtual void removeALLThumbnailManagerArray() {}

    // Re-lays out the path bar and the paste button (the folder screens draw them); counted.
    virtual void updatePasteBtn() { ++pasteButtonUpdates; }
    int pasteButtonUpdates = 0;
    // Enables the search button as the folder allows (the folder screens draw it); counted.
    virtual void updateSearchButtonStatus() { ++searchButtonUpdates; }
    int searchButtonUpdates = 0;

    // The folder screens open the shortcut's folder; recorded.
    void fvrtFileOpen(const FvrtFileInfo& shortcut) override { openedShortcuts.push_back(shortcut); }
    std::vector<FvrtFileInfo> openedShortcuts;
    // The folder screens judge by the folder shown; until then the target's own edit mark.
    bool editableFvrt(const fileInformation& target) override;
};

}  // namespace qv
