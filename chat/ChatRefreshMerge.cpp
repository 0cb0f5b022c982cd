#include "chat/ChatRefreshMerge.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "storage/CalendarLogMemoInfo.h"
#include "storage/chat/ChatPostFormat.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace qv {

namespace {

const fileInformation::Text& keyOf(const CalendarLogMemoInfo& message) {
    static const fileInformation::Text none;
    return message.fileInfo ? message.fileInfo->uk : none;
}

const fileInformation::Text& timestampOf(const CalendarLogMemoInfo& message) {
    static const fileInformation::Text none;
    return message.fileInfo ? message.fileInfo->timestamp : none;
}

// One text per message identity, for a set of the listed messages: the three fields, each
// marked as present or absent and with its length, so that no two identities meet.
std::string identityOf(const CalendarLogMemoInfo& message) {
    std::string identity;
    for (const auto* field : {&keyOf(message), &timestampOf(message), &message.fileName}) {
        if (!*field) {
            identity += '-';
            continue;
        }
        identity += std::to_string((*field)->size());
        identity += ':';
        identity += **field;
    }
    return identity;
}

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
    std::unordered_multiset<std::string> listed;
    listed.reserve(rows.size() + answer.size());
    for (const auto& row : rows) {
        if (row) listed.insert(identityOf(*row));
    }
    ChatListLoaders::Messages added;  // in walking order: the last of the answer first
    for (auto record = answer.rbegin(); record != answer.rend(); ++record) {
        if (!*record) continue;
        if (const auto deletedKey = deletedKeyOf(**record)) {
            if (deletions == Deletions::skip) continue;
            // The rows are the newly added ones (on top, latest added first) above the old ones.
            const auto matches = [&](const auto& row) { return row && keyOf(*row) == deletedKey; };
            const auto inAdded = std::find_if(added.rbegin(), added.rend(), matches);
            if (inAdded != added.rend()) {
                listed.erase(listed.find(identityOf(**inAdded)));
                removedRows.push_back(*inAdded);
                added.erase(std::next(inAdded).base());
                ++outcome.removed;
                continue;
            }
            const auto inRows = std::find_if(rows.begin(), rows.end(), matches);
            if (inRows == rows.end()) continue;
            listed.erase(listed.find(identityOf(**inRows)));
            removedRows.push_back(*inRows);
            rows.erase(inRows);
            ++outcome.removed;
            continue;
        }
        std::string identity = identityOf(**record);
        if (listed.contains(identity)) continue;
        listed.insert(std::move(identity));
        added.push_back(*record);
        ++outcome.inserted;
    }
    if (!added.empty()) rows.insert(rows.begin(), added.rbegin(), added.rend());
    return outcome;
}

}  // namespace qv
