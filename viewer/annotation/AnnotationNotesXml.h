#pragma once
// The notes XML of a document: the declaration, the root `pdf`, one `page` (pageno, width,
// height) per page record that holds shapes, and in it one `item` per shape in drawing order,
// with no white space anywhere between elements. The same text is uploaded to the storage server
// and kept on the device. The reader rebuilds the page records from such a text.
//
// Reading ends for any input: nodes other than elements are skipped; another element than a
// `page` takes an empty record (the writer writes none); a `page` lands at its
// pageno when that lies past the records already built and within the document's pages,
// otherwise it is skipped; an item whose type names no shape is skipped.
// Main thread (the records' lists are the surfaces').

#include "viewer/annotation/PSXMLDataObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class AnnotationNotesXml {
public:
    AnnotationNotesXml() = delete;

    static constexpr std::string_view kEmptyDocument = R"(<?xml version="1.0" encoding="utf-8"?><pdf></pdf>)";

    // The document of the records; the record at index i is page i + 1.
    static std::string createUploadXmlDataFromXmlDataArray(const std::vector<std::shared_ptr<PSXMLDataObject>>& records);
    // True for no text, the empty text and the document without any page.
    static bool isNullContentInXML(const std::optional<std::string>& xml);
    // The records the text describes, at least one per page of the document (`pageCount`);
    // records for every page, all empty, when the text does not parse.
    static std::vector<std::shared_ptr<PSXMLDataObject>> recordsFromXml(std::string_view xml, int64_t pageCount);
};

}  // namespace qv
