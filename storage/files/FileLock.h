#pragma once
// The server's edit lock on a file: taking and giving it back, and the question before a file
// another user holds is opened read-only.
//
//   lockFile: folder ─▶ 2, nothing sent; else PUT of an empty body to the key with "/FILE/"
//             → "/LOCKFILE/", "/SHAREFILE/" → "/LOCKSHAREFILE/" (kind 10: one piece), the
//             user's ID and name and "x-xqs-lock-flg" 1 or 0 ─▶ on 5 the refusal's reason
//             (FileLockError) into the caller's place, when the answer says one
//   needReturnWhenOtherLocked: not locked, locked by the user, or the option
//             "isHiddenDialogWhenOpenLockedFile" ─▶ go on (NO); else the question:
//             "button_open" ─▶ readOnlyInfo = the record, NO; "alert_cancel" ─▶ YES (stop)
//
// Shows no alert of its own for the lock. Main thread.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class FileLockError;
class fileInformation;

class FileLock {
public:
    FileLock() = delete;

    static constexpr int64_t kLockCommandType = 10;
    static constexpr std::string_view kHiddenDialogOption = "isHiddenDialogWhenOpenLockedFile";

    // lockFile:lockOrUnlock:fileLockError: — `fileLockError` may be null.
    static int64_t lockFile(const fileInformation& record, bool lockOrUnlock, FileLockError* fileLockError);
    // The same, telling apart a refusal without a reason (nothing in `reason`).
    static int64_t lockFile(const fileInformation& record, bool lockOrUnlock, std::optional<FileLockError>& reason);
    // The lock path of a file key.
    static std::string lockPathOf(const std::string& key);
    // needReturnWhenOtherLocked:option:completionOtherLocked: — the block runs exactly once,
    // with true when the caller must stop opening the file.
    static void needReturnWhenOtherLocked(const std::shared_ptr<fileInformation>& record, const pf::StringMap& option,
                                          const std::function<void(bool mustStop)>& completionOtherLocked);
};

}  // namespace qv
