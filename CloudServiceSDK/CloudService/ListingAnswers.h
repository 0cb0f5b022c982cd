#pragma once
// Turns the storage server's list answers into file records, in answer order:
//   - XML listings: one record per "Contents" element of the server's namespace; folders of
//     confidential and other owners' share folders are noted in the share-folder maps;
//   - XML access lists (paths beginning "/ACL"): one record per "user" element;
//   - CSV (chat-room lists and searches): one record per line of 15 or more fields.
// Records are appended to the caller's list, never cleared first. Answers that cannot be
// read end in result 2 with the reader's error as detail; nothing here throws.

#include "common/XmlDocument.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ListingAnswers {
public:
    ListingAnswers() = delete;

    static constexpr const char* kXmlErrorDomain = "XmlParserErrorDomain";
    static constexpr std::string_view kChatRoomListSuffix = "/CHATROOMLIST";
    static constexpr std::string_view kAccessListPrefix = "/ACL";
    // Fields of a CSV line before the lock fields and before the action fields are read.
    static constexpr size_t kCsvMinimumFields = 15;

    // The answer to a listing of `listedPath` (escaped, as it was requested). Offline listings
    // leave out the chat folder ".CHAT.".
    [[nodiscard]] static int64_t readListing(std::string_view answer, const std::string& listedPath,
                                             const std::string& serverNamespace, bool isOfflineGet,
                                             FileInfoList& records, std::optional<pf::Error>& error);
    // The answer to a search (CSV).
    [[nodiscard]] static int64_t readCsvRecords(std::string_view answer, FileInfoList& records,
                                                std::optional<pf::Error>& error);

    // The first child element of that name; nullptr when there is none.
    [[nodiscard]] static const XmlElement* firstChildElement(const XmlElement* element, std::string_view nodeName);
    // Calls `process` with the text of the first child element of that name, if any.
    static void processXmlNode(const XmlElement* element, std::string_view nodeName,
                               const std::function<void(const std::string&)>& process);
};

}  // namespace qv
