/*
 * Runs a keyword search of one chat folder on the server, then orders and narrows the hits on the
 * device. The request is made under the overlay, which is taken down before an alert can show.
 * After a success the hits are cast to messages, sorted by creation time and checked against the
 * field's text, which is lowered once beforehand.
 */
#include "chat/ChatMessageSearch.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/files/StorageSearch.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>

namespace qv {

namespace {

// A message without file info or with a date that does not parse counts as second 0, so it sorts
// behind posts dated after 1970.
double hitCreationSeconds(const CalendarLogMemoInfo& message) {
    if (!message.fileInfo) return 0;
    const auto date = Rfc1123Date::dateFromRFC1123(fileInformation::textOf(message.fileInfo->creationdate));
    return date ? date->secondsSince1970 : 0;
}

}  // namespace

bool ChatMessageSearch::passes(const CalendarLogMemoInfo& message, const std::string& loweredText, Textless textless) {
    if (!message.fileName) return textless == Textless::alwaysPasses || loweredText.empty();
    // find would report an empty text at position 0 and let the message through, so an empty field
    // is turned away here.
    if (loweredText.empty()) return false;
    return pf::toLower(*message.fileName).find(loweredText) != std::string::npos;
}

std::optional<ChatListLoaders::Messages> ChatMessageSearch::run(const std::string& folder, const std::string& keyword,
                                                                const std::string& fieldText, Textless textless) {
    commonAppDelegate::showActivitor2(pf::localized("word_searching"));
    StorageSearch::LogList hits;
    const int64_t result =
        StorageSearch::searchChatFolder(Path::urlPathFromPath(folder), ProtocolText::urlEncoded(keyword), hits);
    commonAppDelegate::hideActivitor();
    if (result == ResultCode::kRefusedWithoutCode) {
        AlertView::alertWithTitle(pf::localized("message_network_error_ex_css"));
    } else if (result == ResultCode::kInvalidArgument) {
        AlertView::alertWithTitle(pf::localized("message_error_bad_requst_400"));
    }
    // Nothing means failure; a search that succeeded without hits goes on and returns an empty
    // list.
    if (result != ResultCode::kSuccess) return std::nullopt;
    ChatListLoaders::Messages messages;
    messages.reserve(hits.size());
    for (const auto& hit : hits) {
        // The cast gives null for a hit of another type, which is left out, so the sort and the
        // filter below can dereference.
        if (auto message = std::dynamic_pointer_cast<CalendarLogMemoInfo>(hit)) messages.push_back(std::move(message));
    }
    // Hits created in the same second keep the order of the answer.
    std::stable_sort(messages.begin(), messages.end(), [](const auto& first, const auto& second) {
        return hitCreationSeconds(*first) > hitCreationSeconds(*second);
    });
    const std::string lowered = pf::toLower(fieldText);
    std::erase_if(messages, [&](const auto& message) { return !passes(*message, lowered, textless); });
    return messages;
}

}  // namespace qv
