#pragma once
// Opening a shared file under the server's edit lock (lockAndOpenFile:isOpenOtherApp: of the
// folder screen), and the test of whether a tapped row goes that way.
//
//   no route ─▶ "Network Error", nothing else
//   overlay ─▶ shortcut row (21): its file read and parsed (no path and no key ─▶
//              "message_unknown_shortcut"); a file target in Share Folder looked up: gone ─▶
//              "message_file_deleted_please_check"; readable only (access type 3) ─▶ opened
//              without a lock, read-only through the open dispatcher; other shortcuts ─▶
//              opened without a lock (the dispatcher follows them)
//   lock the target (or the row) ─┬─ 1, or held by the user ─▶ open
//                                 ├─ 5 type 0 / 1, 23 ─▶ the read-only question: "button_open"
//                                 │   ─▶ readOnlyInfo = row, open without a second question
//                                 ├─ 24 ─▶ "FileCopyDestErrorMessage"
//                                 └─ other ─▶ "message_failed_to_lock" (5 type −1: nothing)
//   clean up (every road past the lock step): current command nil, the "updated file" mark
//   off, overlay hidden, the folder listed again
//
// The lock holder's name fills the question's format by position; it is never a format.
// Main thread only.

#include <memory>

namespace qv {

class DirectoryBaseViewController;
class fileInformation;

class LockAndOpen {
public:
    LockAndOpen() = delete;

    // A tap on this row goes through the lock: automatic locking on, the edition has locks, a
    // Share Folder file that is no offline copy, not read-only, not locked, no folder shortcut.
    static bool wantsLock(const fileInformation& row);
    // lockAndOpenFile:isOpenOtherApp:
    static void lockAndOpenFile(DirectoryBaseViewController& screen, const std::shared_ptr<fileInformation>& row,
                                bool isOpenOtherApp);
};

}  // namespace qv
