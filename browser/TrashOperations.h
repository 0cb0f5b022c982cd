#pragma once
// Deleting and restoring a folder screen's selected row: the delete decision of the file
// menu and of swipe-to-delete (a row that can be restored is deleted for good after a
// question; an offline row is asked about and moved; elsewhere the trash is offered, a file
// also the deletion for good), the move to the trash (confirmation tag 1400: My Folder's
// trash for every file, a Share Folder folder into its top-level folder's trash; an offline
// shortcut is only removed from the device), the deletion for good and the restore to the
// original place, looked up on the server when the row does not know it. Server work runs
// under the activity overlay; the facade reports refusals. Works on the screen, which
// outlives it. Main thread.

#include <cstdint>

namespace qv {

class DirectoryBaseViewController;
class fileInformation;

class TrashOperations {
public:
    static constexpr int64_t kMoveToTrashTag = 1400;

    // screen: the screen whose selected row is acted on (a plain reference).
    explicit TrashOperations(DirectoryBaseViewController& screen) : screen_(screen) {}

    void deleteDecision();
    // Tag 1400, index 0.
    void moveToTrash();
    void showDeleteDialog();
    void deleteLongTouchedFile();
    void revertCurrentFile();

private:
    void askForOfflineDeletion(bool thenMoveToTrash);
    void offerTrash(bool folder);
    void dropSelectedRow();

    DirectoryBaseViewController& screen_;
};

}  // namespace qv
