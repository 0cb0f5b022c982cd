#pragma once
// A chat message as the lists show it: a memo record (kind 5) made from a listing entry of a
// post, with the text and attachment path read from its name (ChatPostFormat) and the display
// text "yyyy-MM-dd HH:mm:ss", four blanks and the size text, in the device's calendar and zone.
// Because every field of the time is zero-padded and comes first, comparing two display texts
// compares the times; the size text breaks ties. The room's loaders and the chat search make
// their records here. No state; any thread (one thread fills a record and hands it over).

#include <memory>
#include <optional>
#include <string>

namespace qv {

class CalendarLogMemoInfo;
class fileInformation;

class ChatMessageRecord {
public:
    ChatMessageRecord() = delete;

    // Nothing when the entry's modification time is not an RFC 1123 date.
    [[nodiscard]] static std::optional<std::string> displayTime(const fileInformation& entry);
    // The record of an entry; the entry's canEdit becomes 1 first and the record shares it.
    [[nodiscard]] static std::shared_ptr<CalendarLogMemoInfo> make(const std::shared_ptr<fileInformation>& entry);
};

}  // namespace qv
