#pragma once
// The result codes every server operation of the storage client ends in. The numbers are
// fixed: screens and the batch worker compare them, and archived commands keep them. 1 is
// success; 0 means "not run yet" in a command and "no verdict" from the status map; 10, 17
// and 28 are not used.
//
// classify() is the one place that sorts a result into what a caller does next, as the
// batch worker acts on it:
//   success  – the operation did what was asked (1);
//   giveUp   – running it again cannot help until someone acts: the server's space is full,
//              the file is too large, the account was refused, the server failed (8, 11, 16,
//              19: the worker stops the batch) or the local file is gone (29: dropped);
//   retry    – everything else: cancelled (4 stays at the head), no network, conflicts and
//              other failures (moved to the tail and tried again later).

#include <cstdint>

namespace qv {

class ResultCode {
public:
    ResultCode() = delete;

    static constexpr int64_t kNoVerdict = 0;           // status map: the operation reads the answer
    static constexpr int64_t kSuccess = 1;
    static constexpr int64_t kFailed = 2;              // client error, 5xx, unreadable answer, unmapped status
    static constexpr int64_t kNoNetwork = 3;           // nothing was sent
    static constexpr int64_t kCancelled = 4;
    static constexpr int64_t kConflict = 5;            // locked by another user, or another 409 refusal
    static constexpr int64_t kNotModified = 6;         // HTTP 304
    static constexpr int64_t kRefused = 7;             // download or print registration refused (409)
    static constexpr int64_t kStorageFull = 8;         // HTTP 507
    static constexpr int64_t kNotFound = 9;            // HTTP 404
    static constexpr int64_t kTooLarge = 11;           // HTTP 413
    static constexpr int64_t kResumeAtOffset = 12;     // HTTP 416 on an upload piece
    static constexpr int64_t kServerUnreachable = 13;  // the "/Version" probe failed
    static constexpr int64_t kResourceChanged = 14;    // 409 "ResourceChanged"
    static constexpr int64_t kPasswordRefused = 15;    // the new password was refused
    static constexpr int64_t kUnauthorized = 16;       // 401; sign-in "PE005"
    static constexpr int64_t kCacheUnreadable = 18;
    static constexpr int64_t kServerError = 19;        // HTTP 500
    static constexpr int64_t kTimedOut = 20;
    static constexpr int64_t kForbidden = 21;          // 403; sign-in "PE006"
    static constexpr int64_t kGone = 22;               // HTTP 410
    static constexpr int64_t kIsCopySource = 23;       // 409 "FileStatusError_isCopySource"
    static constexpr int64_t kIsCopyDestination = 24;  // 409 "FileStatusError_isCopyDest"
    static constexpr int64_t kNotAcceptable = 25;      // HTTP 406 on an upload
    static constexpr int64_t kInvalidArgument = 26;    // 400 "InvalidArgument" or a "PE" code
    static constexpr int64_t kRefusedWithoutCode = 27; // 400, 401 or 403 naming no known code
    static constexpr int64_t kLocalFileMissing = 29;
    static constexpr int64_t kPasswordExpired = 30;    // 403 "PE007"
    static constexpr int64_t kPasswordReused = 31;     // 403 "PE008"

    enum class Class { success, retry, giveUp };

    [[nodiscard]] static constexpr Class classify(int64_t result) {
        switch (result) {
            case kSuccess:
                return Class::success;
            case kStorageFull:
            case kTooLarge:
            case kUnauthorized:
            case kServerError:
            case kLocalFileMissing:
                return Class::giveUp;
            default:
                return Class::retry;
        }
    }
    [[nodiscard]] static constexpr bool isSuccess(int64_t result) { return result == kSuccess; }
};

}  // namespace qv
