#pragma once
// Copy and move of the storage facade, with the question before an existing object is
// overwritten:
//
//   run now ─┬─ 5 (the name is taken) ─▶ list the destination folder silently, find the
//            │   source's name ─┬─ not found: alert, 9 (with "dialog409": the question)
//            │                  ├─ found, not editable by the user: alert, 5 (idem)
//            │                  └─ else: OverwriteQuestion, 28 (the final result follows in
//            │                     "CopyOverCompleted")
//            ├─ 9 of a move: the item-no-longer-located alert (trash, paste) or "file_not_exist"
//            └─ else: the alert of the result (FileOperationAlerts)
//
// A move that is not a binder memo lists the destination's parent for a file, and for a
// folder as well (the clash is with an object of the moved one's name in that parent).
// Paths are server paths escaped for a URL. Main thread.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class fileInformation;

class CopyAndMove {
public:
    CopyAndMove() = delete;

    // The result returned while the overwrite question is on screen.
    static constexpr int64_t kQuestionShown = 28;
    static constexpr std::string_view kDialog409 = "dialog409";

    // copyFile:to:duplicatedFileInfo:accessFlag:option:
    static int64_t copyFile(const std::shared_ptr<fileInformation>& source, const std::string& destinationFolder,
                            const fileInformation* duplicatedFileInfo, int64_t accessFlag, const pf::StringMap& option);
    // copyOverDeal:srcFileInfo: — the alert of a copy's result (5 shows nothing).
    static void copyOverDeal(int64_t result, const std::shared_ptr<fileInformation>& srcFileInfo);
    // moveFile:sourceFilePath:option: — `srcFileInfo` is the option "srcFileInfo", the record
    // of the object moved.
    static int64_t moveFile(const std::string& destination, const std::string& sourceFilePath,
                            const pf::StringMap& option, const std::shared_ptr<fileInformation>& srcFileInfo);
};

}  // namespace qv
