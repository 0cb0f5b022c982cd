#pragma once
// Reads the "Contents" elements of an XML listing answer into file records straight from the
// parser's events, without building the document's tree: a listing of thousands of entries
// costs one record each and little more.
//
// Every "Contents" element of the given namespace counts, wherever it stands (but inside
// another entry's field), in document order. Of each element's child elements the first of each known name fills its field with
// its text (all text inside it, joined). Entity declarations of an internal DTD are not
// kept: a reference to one is left out of the text, as nothing is ever expanded.

#include "CloudServiceSDK/CloudService/fileInformation.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class ContentsXmlReader {
public:
    ContentsXmlReader() = delete;

    struct Entry {
        std::shared_ptr<fileInformation> record;
        std::optional<std::string> confidential;  // the text of "isConfidential" when present
    };

    // The entries in document order; nullopt when the answer is not well-formed XML.
    [[nodiscard]] static std::optional<std::vector<Entry>> read(std::string_view answer,
                                                                const std::string& serverNamespace);
};

}  // namespace qv
