/*
 * Turns page records into notes text and turns such text back into page records. Writing appends
 * straight to a string and lets each shape add its own item; reading walks a parsed libxml2 tree
 * and hands each item to the shape class its type names. Both directions share one rule: a
 * record's place in the vector is its page number less one. Since the writer leaves out pages
 * without shapes, the reader has to fill those gaps again for the numbering to hold.
 */
#include "viewer/annotation/AnnotationNotesXml.h"

#include "viewer/annotation/AnnotationItemXml.h"
#include "viewer/annotation/PSCurveView.h"
#include "viewer/annotation/PSStraightLineView.h"
#include "viewer/annotation/PSStraightRectView.h"
#include "viewer/annotation/PSTextShowLayer.h"

#include "common/XmlDocument.h"

#include <libxml/tree.h>

namespace qv {

namespace {

// Must stay byte for byte the start of kEmptyDocument: isNullContentInXML recognises a text
// without pages by comparing it with that constant.
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

// The node type is tested first because other kinds of node may have no name to compare.
bool isElementNamed(const xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name);
}

// libxml2 hands back a string the caller owns, so it is copied and then released here. A null
// result becomes the empty text.
std::string attributeValue(const xmlAttr* attribute) {
    xmlChar* value = xmlNodeListGetString(attribute->doc, attribute->children, 1);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::shared_ptr<PSDrawBaseView> shapeOfItem(const xmlNode* item) {
    // xmlGetProp also returns a copy to release. It is freed before the type is compared, so none
    // of the returns below has to do it.
    xmlChar* typeValue = xmlGetProp(item, reinterpret_cast<const xmlChar*>("type"));
    if (!typeValue) return nullptr;
    const std::string type = reinterpret_cast<const char*>(typeValue);
    xmlFree(typeValue);
    if (type == "line") return PSStraightLineView::parseFromXmlData(item);
    if (type == "curvilinear") return PSCurveView::parseFromXmlData(item);
    if (type == "rect") return PSStraightRectView::parseFromXmlData(item);
    if (type == "text") return PSTextShowLayer::parseFromXmlData(item);
    return nullptr;
}

// The page's number when it may land: past the records built and within the document.
std::optional<int64_t> placeablePageNumber(const xmlNode* page, size_t built, int64_t pageCount) {
    // The first pageno decides. With 2 records built and 5 pages, 3 to 5 are accepted, 2 is
    // refused because its record exists, and 6 lies past the document. A value without digits
    // reads as 0 and is refused too.
    for (const xmlAttr* attribute = page->properties; attribute; attribute = attribute->next) {
        if (std::string_view(reinterpret_cast<const char*>(attribute->name)) != "pageno") continue;
        const int64_t number = PSDrawBaseView::parseIntegerFromXmlString(attributeValue(attribute));
        if (number > static_cast<int64_t>(built) && number <= pageCount) return number;
        return std::nullopt;
    }
    return std::nullopt;
}

// The size from the width and height that follow pageno, and the page's items.
void readPage(const xmlNode* page, PSXMLDataObject& record) {
    // Attributes are taken in the order they stand. A width or height ahead of pageno is passed
    // over and the record keeps its own size, so the writer must go on putting pageno first.
    bool afterNumber = false;
    pf::Size size = record.imgSize();
    for (const xmlAttr* attribute = page->properties; attribute; attribute = attribute->next) {
        const std::string_view name = reinterpret_cast<const char*>(attribute->name);
        if (name == "pageno") afterNumber = true;
        else if (afterNumber && name == "width") size.width = static_cast<double>(PSDrawBaseView::parseIntegerFromXmlString(attributeValue(attribute)));
        else if (afterNumber && name == "height") size.height = static_cast<double>(PSDrawBaseView::parseIntegerFromXmlString(attributeValue(attribute)));
    }
    record.setImgSize(size);
    // The list is used without a null test, so a record passed in must already have one.
    auto& items = record.psImageArray()->items();
    for (const xmlNode* child = page->children; child; child = child->next) {
        if (!isElementNamed(child, "item")) continue;
        if (auto shape = shapeOfItem(child)) items.push_back(std::move(shape));
    }
}

}  // namespace

std::string AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(const std::vector<std::shared_ptr<PSXMLDataObject>>& records) {
    // This only sizes the buffer. A wrong estimate costs a reallocation or some memory, not
    // correctness.
    constexpr size_t kBytesPerShape = 160;  // a line's item is about 130
    size_t shapes = 0;
    for (const auto& record : records) shapes += record && record->psImageArray() ? record->psImageArray()->items().size() : 0;
    std::string xml;
    xml.reserve(kEmptyDocument.size() + shapes * kBytesPerShape);
    xml += kDeclaration;
    xml += "<pdf>";
    for (size_t index = 0; index < records.size(); ++index) {
        const auto& record = records[index];
        const auto list = record ? record->psImageArray() : nullptr;
        // A skipped page still uses up its index: with shapes in records 0 and 2 only, the text
        // holds pageno 1 and 3.
        if (!list || list->items().empty()) continue;
        const pf::Size size = record->imgSize();
        xml += "<page pageno=\"" + std::to_string(index + 1) + "\" width=\"" +
               std::to_string(AnnotationItemXml::truncated(size.width)) + "\" height=\"" +
               std::to_string(AnnotationItemXml::truncated(size.height)) + "\">";
        for (const auto& item : list->items()) {
            // List entries that are not PSDrawBaseView shapes are left out of the text.
            if (const auto* shape = dynamic_cast<const PSDrawBaseView*>(item.get())) shape->writeXMLString(&xml);
        }
        xml += "</page>";
    }
    // When no page was written, the text is now exactly kEmptyDocument.
    xml += "</pdf>";
    return xml;
}

bool AnnotationNotesXml::isNullContentInXML(const std::optional<std::string>& xml) {
    // The comparison is exact, so an empty document with any extra white space counts as content.
    return !xml || xml->empty() || *xml == kEmptyDocument;
}

std::vector<std::shared_ptr<PSXMLDataObject>> AnnotationNotesXml::recordsFromXml(std::string_view xml, int64_t pageCount) {
    std::vector<std::shared_ptr<PSXMLDataObject>> records;
    // The nodes visited below belong to this document, so it has to live until the loop ends.
    const auto document = XmlDocument::parse(xml);
    const xmlNode* root = document ? document->rootElement() : nullptr;
    for (const xmlNode* child = root ? root->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (!isElementNamed(child, "page")) {
            // The record taken here shifts what may follow: after page 1 and one foreign element
            // two records exist, so a page with pageno 2 is then refused.
            records.push_back(std::make_shared<PSXMLDataObject>());
            continue;
        }
        const std::optional<int64_t> number = placeablePageNumber(child, records.size(), pageCount);
        if (!number) continue;
        // The pages the writer left out come back as empty records.
        while (static_cast<int64_t>(records.size()) < *number) records.push_back(std::make_shared<PSXMLDataObject>());
        // The number was larger than the record count, so the loop above added at least one record
        // and the last one is this page's.
        readPage(child, *records.back());
    }
    while (static_cast<int64_t>(records.size()) < pageCount) records.push_back(std::make_shared<PSXMLDataObject>());
    return records;
}

}  // namespace qv
