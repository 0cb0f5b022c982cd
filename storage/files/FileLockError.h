#pragma once
// Why a lock was refused, read from the server's conflict answer
// (<…><Code>…</Code><UserName>…</UserName><UserId>…</UserId></…>): the kind of refusal and
// who holds the file. The answer is outside input: only these three texts are taken from it.
// A plain value; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class FileLockError {
public:
    static constexpr int64_t kUnknown = -1;
    static constexpr int64_t kLockedByOther = 0;  // "FileStatusError_locked"
    static constexpr int64_t kUpdating = 1;       // "FileStatusError_updating"

    int64_t type = kUnknown;
    std::string lockingUserName;
    std::string lockingUserID;

    // The root's children in order: each "Code" starts a new record (typed by its text),
    // "UserName" and "UserId" fill the latest one; the record of the last "Code" is the
    // answer. Nothing for a body that is not XML or has no "Code" child.
    static std::optional<FileLockError> fromConflictAnswer(std::string_view body);
};

}  // namespace qv
