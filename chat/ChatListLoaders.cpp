/*
 * Asks the storage facade for a chat folder's entries and shapes the answer into list rows. Each
 * loader escapes its path, sends the API version among the options and waits for the facade to
 * return. Binder entries become records with formatted dates, while post entries go through
 * messagesOf, which filters and sorts them. Failure shows in different ways: loadBinderListEntries
 * gives an empty listing, loadAllChatListEntries gives nullopt, and the other two loaders return
 * whatever the facade filled in without looking at its result.
 */
#include "chat/ChatListLoaders.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "storage/schedule/BinderLogDirectoryInfo.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/chat/ChatMessageRecord.h"
#include "storage/chat/ChatPostFormat.h"

#include <algorithm>

namespace qv {

namespace {

constexpr const char* kChatApiVersion = "2.1";

// Adds the version to the caller's options; emplace leaves a version already present in them
// unchanged.
pf::StringMap chatOptions(pf::StringMap more = {}) {
    more.emplace(std::string(FolderListing::kApiVersionOption), kChatApiVersion);
    return more;
}

// The entry must not be null. The record keeps the entry itself in fileInfo, and a date that does
// not parse becomes an empty text rather than failing the record.
std::shared_ptr<BinderLogDirectoryInfo> binderRecordOf(const std::shared_ptr<fileInformation>& entry) {
    auto record = std::make_shared<BinderLogDirectoryInfo>();
    record->binderName = entry->displayName;
    record->createTime = ChatListLoaders::binderRecordDateText(fileInformation::textOf(entry->creationdate));
    record->updateTime = ChatListLoaders::binderRecordDateText(fileInformation::textOf(entry->lastModifiedTime));
    record->isSelected = false;
    record->fileInfo = entry;
    return record;
}

// Null entries are skipped, so the result can be shorter than the listing. With keepDeletedPosts
// false, a post whose name marks it as deleted is dropped before a record is made for it.
ChatListLoaders::Messages messagesOf(const FileInfoList& entries, bool keepDeletedPosts) {
    ChatListLoaders::Messages messages;
    messages.reserve(entries.size());
    for (const auto& entry : entries) {
        if (!entry) continue;
        if (!keepDeletedPosts && ChatPostFormat::isDeletedPostName(fileInformation::textOf(entry->displayName))) {
            continue;
        }
        messages.push_back(ChatMessageRecord::make(entry));
    }
    ChatListLoaders::sortByDate(messages);
    return messages;
}

}  // namespace

ChatListLoaders::BinderListing ChatListLoaders::loadBinderListEntries(const std::string& path, bool asBinderRecords) {
    commonAppDelegate::showActivitor();
    FileInfoList entries;
    const pf::StringMap options = chatOptions();
    const int64_t result = StorageServiceLogic::getBinderFolderInfo(Path::urlPathFromPath(path), entries, true, &options);
    commonAppDelegate::hideActivitor();
    BinderListing listing;
    // The overlay is already down here, so the failure return cannot leave it on screen. Only one
    // of the two vectors is ever filled, as asBinderRecords chooses.
    if (result != ResultCode::kSuccess) return listing;
    if (!asBinderRecords) {
        listing.entries = std::move(entries);
        return listing;
    }
    for (const auto& entry : entries) {
        if (entry) listing.binders.push_back(binderRecordOf(entry));
    }
    return listing;
}

// The time is shifted into the calendar's own zone: at nine hours ahead of GMT, "Tue, 05 Mar 2024
// 20:02:03 GMT" fills the format with 2024, 3, 6, 5, 2, 3.
std::string ChatListLoaders::binderRecordDateText(const std::string& rfc1123Date) {
    const auto date = Rfc1123Date::dateFromRFC1123(rfc1123Date);
    if (!date) return {};
    const pf::DateComponents parts = pf::Calendar().components(*date);
    return pf::format(pf::localized("custom_binder_create_day"), static_cast<long>(parts.year),
                      static_cast<long>(parts.month), static_cast<long>(parts.day), static_cast<long>(parts.hour),
                      static_cast<long>(parts.minute), static_cast<long>(parts.second));
}

ChatListLoaders::Messages ChatListLoaders::loadChatListEntries(const std::string& path, bool showOverlay) {
    if (showOverlay) commonAppDelegate::showActivitor();
    FileInfoList entries;
    const pf::StringMap options = chatOptions({{std::string(FolderListing::kIsGetChatList), "1"}});
    (void)StorageServiceLogic::getFolderInfo(Path::urlPathFromPath(path), entries, false, &options);
    if (showOverlay) commonAppDelegate::hideActivitor();
    return messagesOf(entries, false);
}

std::optional<ChatListLoaders::Messages> ChatListLoaders::loadAllChatListEntries(const std::string& path) {
    const auto hub = commonAppDelegate::calDataManger();
    const std::optional<std::string> accessTime = hub ? hub->chatContentLastRequestTime.get() : std::nullopt;
    // Without an earlier access time there is no starting point to ask from, so nothing is sent.
    // Callers must tell nullopt (no answer) from an empty list (an answer with no entries).
    if (!accessTime) return std::nullopt;
    FileInfoList entries;
    const pf::StringMap options = chatOptions({{std::string(FolderListing::kAccessTimeOption), *accessTime},
                                               {std::string(FolderListing::kStopShowDialog), "1"}});
    const int64_t result = StorageServiceLogic::getFolderInfo(Path::urlPathFromPath(path), entries, false, &options);
    if (result != ResultCode::kSuccess) return std::nullopt;
    return refreshMessagesOf(entries);
}

ChatListLoaders::Messages ChatListLoaders::refreshMessagesOf(const FileInfoList& entries) {
    return messagesOf(entries, true);
}

FileInfoList ChatListLoaders::loadChatFolderListEntries(const std::string& path) {
    commonAppDelegate::showActivitor();
    FileInfoList entries;
    const pf::StringMap options = chatOptions();
    (void)StorageServiceLogic::getFolderInfo(Path::urlPathFromPath(path), entries, false, &options);
    commonAppDelegate::hideActivitor();
    return entries;
}

// Compares texts, not dates, so the order is by time only while displayTime has a form that sorts
// as text: "10:00" against "9:00" would put "9:00" first. The operands are swapped to bring the
// greater text to the front.
bool ChatListLoaders::compareChatRecordsByDate(const CalendarLogMemoInfo& first, const CalendarLogMemoInfo& second) {
    return fileInformation::textOf(second.displayTime) < fileInformation::textOf(first.displayTime);
}

// Records with equal times keep the order of the listing because the sort is stable. The pointers
// are dereferenced unchecked, so the list must hold no null.
void ChatListLoaders::sortByDate(Messages& messages) {
    std::stable_sort(messages.begin(), messages.end(), [](const auto& first, const auto& second) {
        return compareChatRecordsByDate(*first, *second);
    });
}

}  // namespace qv
