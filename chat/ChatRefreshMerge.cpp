/*
 * Merges a refresh answer into the listed messages, leaving out repeats and taking out deleted
 * posts. merge indexes the rows by a hash of their identity, then walks the answer backwards,
 * collecting new messages in a separate vector while deletions act at once on that vector or on
 * the rows. The new messages go on top in one insert after the walk. The index has to change
 * together with the two vectors, or a later record is judged against a message that is gone.
 */
#include "chat/ChatRefreshMerge.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/chat/ChatPostFormat.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

namespace qv {

namespace {

// The static serves a message without file info: the returned reference stays valid, and two such
// messages have equal keys.
const fileInformation::Text& keyOf(const CalendarLogMemoInfo& message) {
    static const fileInformation::Text none;
    return message.fileInfo ? message.fileInfo->uk : none;
}

const fileInformation::Text& timestampOf(const CalendarLogMemoInfo& message) {
    static const fileInformation::Text none;
    return message.fileInfo ? message.fileInfo->timestamp : none;
}

// One number per message identity (key, timestamp, text; an absent field counts apart from
// any text), for an index of the listed messages that sameMessage then confirms.
size_t identityHash(const CalendarLogMemoInfo& message) {
    size_t hash = 0;
    // These have to be the fields sameMessage compares: a message equal there but hashed apart
    // would be missed by contains and listed twice.
    for (const auto* field : {&keyOf(message), &timestampOf(message), &message.fileName}) {
        const size_t part = *field ? std::hash<std::string>{}(**field) : 0x9e3779b97f4a7c15ull;
        hash = hash * 1'000'003 ^ part;
    }
    return hash;
}

// The listed messages by identity.
class ListedIndex {
public:
    explicit ListedIndex(const ChatListLoaders::Messages& rows) {
        index_.reserve(rows.size() * 2);
        for (const auto& row : rows) {
            if (row) add(*row);
        }
    }
    // The index holds plain pointers, so the messages must outlive it; during merge the rows, the
    // answer or removedRows keep them alive.
    void add(const CalendarLogMemoInfo& message) { index_.emplace(identityHash(message), &message); }
    bool contains(const CalendarLogMemoInfo& message) const {
        const auto [first, last] = index_.equal_range(identityHash(message));
        return std::any_of(first, last, [&](const auto& entry) { return ChatRefreshMerge::sameMessage(*entry.second, message); });
    }
    void remove(const CalendarLogMemoInfo& message) {
        const auto [first, last] = index_.equal_range(identityHash(message));
        const auto found = std::find_if(first, last, [&](const auto& entry) { return entry.second == &message; });
        if (found != last) index_.erase(found);
    }

private:
    std::unordered_multimap<size_t, const CalendarLogMemoInfo*> index_;
};

std::optional<std::string> deletedKeyOf(const CalendarLogMemoInfo& message) {
    if (!message.fileInfo) return std::nullopt;
    return ChatPostFormat::deletedPostKey(fileInformation::textOf(message.fileInfo->displayName));
}

}  // namespace

bool ChatRefreshMerge::sameMessage(const CalendarLogMemoInfo& first, const CalendarLogMemoInfo& second) {
    return keyOf(first) == keyOf(second) && timestampOf(first) == timestampOf(second) &&
           first.fileName == second.fileName;
}

ChatRefreshMerge::Outcome ChatRefreshMerge::merge(ChatListLoaders::Messages& rows,
                                                  const ChatListLoaders::Messages& answer, Deletions deletions,
                                                  ChatListLoaders::Messages& removedRows) {
    Outcome outcome;
    ListedIndex listed(rows);
    ChatListLoaders::Messages added;  // in walking order: the last of the answer first
    for (auto record = answer.rbegin(); record != answer.rend(); ++record) {
        if (!*record) continue;
        if (const auto deletedKey = deletedKeyOf(**record)) {
            if (deletions == Deletions::skip) continue;
            // The rows are the newly added ones (on top, latest added first) above the old ones.
            const auto matches = [&](const auto& row) { return row && keyOf(*row) == deletedKey; };
            // Searched from the back, because the last one added will be the topmost row.
            const auto inAdded = std::find_if(added.rbegin(), added.rend(), matches);
            if (inAdded != added.rend()) {
                listed.remove(**inAdded);
                removedRows.push_back(*inAdded);
                // A reverse iterator's base lies one element further on, hence the step: for the
                // last of three, base is at index 3, and after next it is at 2, the element to
                // erase.
                added.erase(std::next(inAdded).base());
                // inserted is not lowered: a post added and deleted within one answer counts in
                // both numbers.
                ++outcome.removed;
                continue;
            }
            const auto inRows = std::find_if(rows.begin(), rows.end(), matches);
            if (inRows == rows.end()) continue;
            listed.remove(**inRows);
            removedRows.push_back(*inRows);
            rows.erase(inRows);
            ++outcome.removed;
            continue;
        }
        if (listed.contains(**record)) continue;
        // Indexed at once, so a repeat further on in the same answer is kept out too.
        listed.add(**record);
        added.push_back(*record);
        ++outcome.inserted;
    }
    // Reversed back into the answer's order: an answer C, B, A is collected as A, B, C and lands
    // as C, B, A.
    if (!added.empty()) rows.insert(rows.begin(), added.rbegin(), added.rend());
    return outcome;
}

}  // namespace qv
