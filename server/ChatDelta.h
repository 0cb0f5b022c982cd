#pragma once
// A chat month's changes since the client's last answer. A "/CHATROOM{room}/.CHAT./{yyyy}/{MM}"
// listing that carries "x-xqs-last-access-time: T" (T in milliseconds, the "x-xqs-access-time"
// of an earlier answer) lists only the posts changed at or after T, then one entry per post
// deleted from that folder at or after T, named "DELETEED_RESNAME_CHATPLAIN_" + the post's key
// without its leading "/CHATPLAIN/". A T that is not a number is refused (400 InvalidArgument).
// The deletions of the last kRemembered posts are kept, in memory only.
//
// Thread-safe: the journal has its own mutex, taken only while it is read or written.

#include "server/HttpRequest.h"
#include "server/ObjectStore.h"
#include "server/XmlAnswers.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvserver {

class ChatDelta {
public:
    static constexpr std::size_t kRemembered = 10'000;
    static constexpr std::string_view kLastAccessHeader = "x-xqs-last-access-time";
    static constexpr std::string_view kDeletedPrefix = "DELETEED_RESNAME_CHATPLAIN_";

    // What a listing asks for: the whole folder, the changes since a time, or nonsense.
    struct Ask {
        bool valid = true;
        std::optional<int64_t> sinceMs;
    };
    [[nodiscard]] static Ask askOf(const HttpRequest& request);
    // Whether a child of the listed folder is listed for that ask.
    [[nodiscard]] static bool lists(const Ask& ask, const StoredObject& child);

    // A post (key "/CHATPLAIN{room}/…/{name}") deleted from its folder at `atMs`.
    void noteDeleted(const std::string& folderId, const std::string& postKey, int64_t atMs);
    // The entries of the posts deleted from the folder at or after `sinceMs`, oldest first.
    [[nodiscard]] std::vector<XmlFields> deletedSince(const std::string& folderId, int64_t sinceMs) const;

private:
    struct Deletion {
        std::string folderId;
        std::string postKey;
        int64_t atMs = 0;
    };
    mutable std::mutex mutex_;  // guards deletions_
    std::deque<Deletion> deletions_;
};

}  // namespace qvserver
