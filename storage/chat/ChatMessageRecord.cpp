/*
 * Turns a listing entry into the memo record that the chat lists show. The name is split into text
 * and attachment path, and the modification time is parsed once for the hour, the minute and the
 * display text. displayTime and make share the same two helpers, so both give the same text for an
 * entry.
 */
#include "storage/chat/ChatMessageRecord.h"

#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/chat/ChatPostFormat.h"

namespace qv {

namespace {

// 5 March 2024, 9:07:02 gives "2024-03-05 09:07:02", then four blanks and the size.
std::string displayText(const pf::DateComponents& time, const fileInformation& entry) {
    return pf::format("%04ld-%02ld-%02ld %02ld:%02ld:%02ld    %@", time.year, time.month, time.day, time.hour,
                      time.minute, time.second,
                      StorageServiceLogic::formatFileSize(static_cast<int64_t>(entry.fileSize)));
}

std::optional<pf::DateComponents> modificationTime(const fileInformation& entry) {
    const auto modified = Rfc1123Date::dateFromRFC1123(fileInformation::textOf(entry.lastModifiedTime));
    if (!modified) return std::nullopt;
    return pf::Calendar().components(*modified);
}

}  // namespace

std::optional<std::string> ChatMessageRecord::displayTime(const fileInformation& entry) {
    const auto time = modificationTime(entry);
    if (!time) return std::nullopt;
    return displayText(*time, entry);
}

std::shared_ptr<CalendarLogMemoInfo> ChatMessageRecord::make(const std::shared_ptr<fileInformation>& entry) {
    auto record = std::make_shared<CalendarLogMemoInfo>();
    // This changes the caller's entry, and it must come before canedit is read from it below.
    entry->canEdit = 1;
    record->logType = CalendarLogInfo::kLogTypeMemo;
    const ChatPostFormat::NameParts parts = ChatPostFormat::splitName(fileInformation::textOf(entry->displayName));
    // A name that is no post name leaves both fields as the new record had them.
    if (parts.text) record->fileName = parts.text;
    if (parts.attachmentPath) record->selectFilePath = parts.attachmentPath;
    // An unreadable date is no failure: the record is still returned, without these three values.
    if (const auto time = modificationTime(*entry)) {
        record->accessHour = time->hour;
        record->accessMin = time->minute;
        record->displayTime = displayText(*time, *entry);
    }
    record->fileSize = static_cast<int64_t>(entry->fileSize);
    record->resourcename = entry->uk;
    record->canedit = entry->canEdit;
    record->setEditpermission(entry->editpermission);
    record->author = entry->author;
    record->fileInfo = entry;
    return record;
}

}  // namespace qv
