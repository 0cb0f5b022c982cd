#pragma once
// How a refresh answer of a room's month (the changes since the last chat answer, newest
// first) goes into the listed messages:
//
//   walk the answer from its last record to its first:
//     a deleted-post entry   ─▶ (timed refresh only) the first listed message whose key is
//                               the entry's deleted key goes; never listed itself
//     any other record       ─▶ kept out when a listed message stands for the same message
//                               (key, timestamp and text equal), else put on top
//
// so new messages end up on top in the answer's order, above what was listed. Two records
// without text (or timestamp, or key) are equal in that field: a post whose name does not
// split is not listed twice.
//
// Plain functions on the caller's vector; the caller holds the rows' mutex.

#include "chat/ChatListLoaders.h"

#include <cstddef>

namespace qv {

class ChatRefreshMerge {
public:
    ChatRefreshMerge() = delete;

    enum class Deletions { apply, skip };

    struct Outcome {
        std::size_t inserted = 0;
        std::size_t removed = 0;
    };

    [[nodiscard]] static bool sameMessage(const CalendarLogMemoInfo& first, const CalendarLogMemoInfo& second);
    // Merges `answer` into `rows`; the messages taken out are moved to `removedRows`, so that
    // the caller lets them go after unlocking.
    static Outcome merge(ChatListLoaders::Messages& rows, const ChatListLoaders::Messages& answer,
                         Deletions deletions, ChatListLoaders::Messages& removedRows);
};

}  // namespace qv
