#pragma once
// The paste of a folder screen: the held item (the hub's paste slot) goes into the folder
// shown. A copied server item is copied, a cut one moved, a document received from another
// application uploaded through the upload queue.
//
//   doPaste ─ refused folder: alert ─ not the user's same-named entry: alert
//           ─ Share Folder file: the others'-edit question (tag 1700 with choice 0 or 1)
//           ─ else: choice 2 (no question)
//   pasteWithChoice ─ a same-named entry locked by another user: alert
//                   ─ received document: replace question (tag 1800) or new upload
//                   ─ copy or move under the overlay ─ 28: the facade asks, the answer comes
//                     with "CopyOverCompleted" ─ completion: 1 and 9 empty the slot; the list
//                     is listed again
//
// Owned by its screen, which outlives it. Main thread; the end of the upload queue arrives
// from the worker's thread and is handled on the main queue.

#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class DirectoryBaseViewController;
class fileInformation;

class PasteOperation {
public:
    static constexpr int64_t kPasteTag = 1700;
    static constexpr int64_t kReplaceTag = 1800;
    // The edit-permission choice when no question was asked.
    static constexpr int64_t kNoQuestion = 2;

    // screen: the owner (a plain back reference).
    explicit PasteOperation(DirectoryBaseViewController& screen);
    ~PasteOperation();

    void doPaste();
    // Tag 1700: 0 others may edit, 1 they may not, 2 no question; other indexes do nothing.
    void pasteWithChoice(int64_t choice);
    // The received document as a new file, or over the same-named one.
    void pasteRemoteFile(bool isNew);
    // The end of a copy or move with its result.
    void copyoverblock(int64_t result);
    // The upload queue finished these names.
    void batchCommandCompleted(const std::vector<std::string>& names);

    // The row of the list with the held item's name (letter case ignored), set at each paste.
    std::shared_ptr<fileInformation> duplicatedFile;
    int64_t duplicatedFileAccess = 0;
    void getFileWithSameName(const std::string& name);
    [[nodiscard]] bool duplicatedFileEditable() const;
    // The folder (a Share Folder folder) holds an entry of the source's kind and shown name
    // whose lock another user holds; asks the server for the folder's listing.
    [[nodiscard]] bool isLockingFromSrcInfo(const fileInformation* source, const fileInformation* folder) const;

private:
    void askOthersEditPermission();
    void pasteServerItem(const std::shared_ptr<fileInformation>& source, int64_t accessFlag);
    int64_t copyItem(const std::shared_ptr<fileInformation>& source, int64_t accessFlag) const;
    int64_t moveItem(const std::shared_ptr<fileInformation>& source, int64_t accessFlag) const;
    void pasteReceivedDocument();
    void watchCopyOver();

    DirectoryBaseViewController& screen_;
    pf::ScopedObserver copyOverObserver_;
    pf::ScopedObserver batchObserver_;
};

}  // namespace qv
