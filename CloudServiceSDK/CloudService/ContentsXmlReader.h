#pragma once
// Reads the "Contents" elements of an XML listing answer into file records straight from the
// parser's events, without building the document's tree: a listing of thousands of entries
// costs one record each and little more.
//
// Every "Contents" element of the given namespace counts, wherever it stands (but inside
// another entry's field), in document order. Of each element's child elements the first of each known name fills its field with
// its text (all text inside it, joined). Entity declarations of an internal DTD are not
// kept: a reference to one is left out of the text, as nothing is ever expanded.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class ContentsXmlReader {
public:
    ContentsXmlReader() = delete;

    // The text of an entry's "isConfidential" child, by the entry's place among those read.
    struct Confidential {
        size_t entry;
        std::string text;
    };

    // Appends one record per entry to `records`, in document order, and notes the entries that
    // name their confidentiality in `confidential`. False, with both as they were, when the
    // answer is not well-formed XML.
    [[nodiscard]] static bool read(std::string_view answer, const std::string& serverNamespace, FileInfoList& records,
                                   std::vector<Confidential>& confidential);
};

}  // namespace qv
