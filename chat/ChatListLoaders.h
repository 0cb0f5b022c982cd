#pragma once
// The chat screens' folder listings, each one synchronous listing through the storage facade
// turned into the rows the lists show:
//
//   loadBinderListEntries      a folder of binders or rooms  → binder records, or the entries
//   loadChatListEntries        a room's month folder         → chat messages, newest first,
//                                                              deleted-post entries left out
//   loadAllChatListEntries     the same since the last chat  → chat messages with the deleted-
//                              answer's access time            post entries; nothing on failure
//   loadChatFolderListEntries  a room's years, a year's months → the entries
//
// Messages are ChatMessageRecord's records, ordered by compareChatRecordsByDate. Paths are
// server paths, unescaped. Every loader blocks its caller until the answer is in (the main
// loop turns meanwhile when called there). loadAllChatListEntries shows nothing on screen and
// may run on any thread; the others show the activity overlay and run on the main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class BinderLogDirectoryInfo;
class CalendarLogMemoInfo;

class ChatListLoaders {
public:
    ChatListLoaders() = delete;

    using Messages = std::vector<std::shared_ptr<CalendarLogMemoInfo>>;
    struct BinderListing {
        std::vector<std::shared_ptr<BinderLogDirectoryInfo>> binders;  // asBinderRecords
        FileInfoList entries;                                          // otherwise
    };

    // Silent: a failed listing gives an empty list and no alert.
    [[nodiscard]] static BinderListing loadBinderListEntries(const std::string& path, bool asBinderRecords);
    // "custom_binder_create_day" filled with year, month, day, hour, minute and second of an
    // RFC 1123 date in the device's calendar; "" for a text that is no such date.
    [[nodiscard]] static std::string binderRecordDateText(const std::string& rfc1123Date);
    // The facade's alerts show failures; a failed listing gives no messages.
    [[nodiscard]] static Messages loadChatListEntries(const std::string& path, bool showOverlay);
    // Nothing without an access time from an earlier chat answer (nothing is sent) and for
    // any failure; no alerts.
    [[nodiscard]] static std::optional<Messages> loadAllChatListEntries(const std::string& path);
    [[nodiscard]] static FileInfoList loadChatFolderListEntries(const std::string& path);
    // The refresh's reader: a month listing's entries as messages, newest first, the
    // deleted-post entries kept (as records without text). Any thread.
    [[nodiscard]] static Messages refreshMessagesOf(const FileInfoList& entries);

    // The later display text first; equal times by their size texts, the greater first.
    [[nodiscard]] static bool compareChatRecordsByDate(const CalendarLogMemoInfo& first,
                                                       const CalendarLogMemoInfo& second);
    static void sortByDate(Messages& messages);
};

}  // namespace qv
