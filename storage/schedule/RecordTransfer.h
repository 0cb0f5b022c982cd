#pragma once
// What the record operations of the storage facade share (schedule events, contacts, groups,
// calls): a record sent as one XML body with POST (new) or PUT (changed), an answer fetched
// into memory, the first look at that answer, and a stored record's key put into a path.
// Every request runs synchronously on the caller's thread; no alert, no state.
//
// The first look at an answer: a result other than 1 is returned as the transport gave it (a
// failed request leaves nothing to read, and an error body is never read as records); a body
// of a successful request that is not XML gives 2; else the parsed document is handed to the
// reader.

#include "common/XmlDocument.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class RecordTransfer {
public:
    RecordTransfer() = delete;

    struct Answer {
        int64_t result = 0;
        pf::Bytes body;
    };
    struct Reading {
        int64_t result = 0;                      // 1 when `document` is there to read
        std::unique_ptr<XmlDocument> document;
    };

    // Sends the document's UTF-8 text to the path; the command's result.
    [[nodiscard]] static int64_t send(const XmlDocument& document, const std::string& path, std::string_view appType,
                                      bool isNew);
    // GETs the path into memory with the application type and the request options.
    [[nodiscard]] static Answer fetch(const std::string& path, std::string_view appType, const pf::StringMap& options);
    // The first look (above).
    [[nodiscard]] static Reading look(const Answer& answer);
    // "<root>/<key escaped as one segment>"; nothing for an absent or empty key, ".", ".." or
    // one holding NUL.
    [[nodiscard]] static std::optional<std::string> keyedPath(std::string_view root, const std::optional<std::string>& key);
};

}  // namespace qv
