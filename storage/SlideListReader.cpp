/*
 * Walks the direct children of a parsed slide list and turns them into page records. A document
 * element yields one record per slide inside it and a picture element yields one record; both go
 * into the same vector, which is sorted by slide number at the end. Numbers are turned from
 * 1-based to 0-based while reading.
 */
#include "storage/SlideListReader.h"

#include "common/XmlDocument.h"

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace qv {

namespace {

bool isElementNamed(const xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(node->name) == name;
}

// libxml2 returns an allocated copy of the content, which must be freed here after the text is
// taken from it.
std::string slideTextOf(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// The element's leading integer less one (the file counts from 1); -1 for no number.
int64_t countedFromOne(const xmlNode* node) {
    // Traced: " 3" gives 2 and "abc" gives -1. The blanks are skipped by hand because from_chars
    // does not skip them.
    const std::string text = slideTextOf(node);
    const char* begin = text.data();
    while (begin != text.data() + text.size() && (*begin == ' ' || *begin == '\n' || *begin == '\t')) ++begin;
    int64_t value = 0;
    if (std::from_chars(begin, text.data() + text.size(), value).ec != std::errc()) return -1;
    return value - 1;
}

// The path is remembered as the children go by, so a slide gets the last "FullPath" that stands
// before it; a slide ahead of it gets an empty path.
void readDocumentPages(const xmlNode* pdf, std::vector<std::shared_ptr<PdfInfoModel>>& pages) {
    std::string path;
    for (const xmlNode* child = pdf->children; child; child = child->next) {
        if (isElementNamed(child, "FullPath")) path = slideTextOf(child);
        if (!isElementNamed(child, "Slide")) continue;
        // A slide lacking a number element keeps the model's default of 0 for it.
        auto page = std::make_shared<PdfInfoModel>();
        page->fullPathPDF = path;
        for (const xmlNode* field = child->children; field; field = field->next) {
            if (isElementNamed(field, "SlideNum")) page->slideNum = countedFromOne(field);
            if (isElementNamed(field, "PDFPageNo")) page->indexPageNo = countedFromOne(field);
        }
        pages.push_back(std::move(page));
    }
}

std::shared_ptr<PdfInfoModel> readPicturePage(const xmlNode* picture) {
    auto page = std::make_shared<PdfInfoModel>();
    page->isImagePIC = true;
    for (const xmlNode* field = picture->children; field; field = field->next) {
        if (isElementNamed(field, "SlideNum")) page->slideNum = countedFromOne(field);
        if (isElementNamed(field, "FullPath")) page->fullPathPDF = slideTextOf(field);
    }
    return page;
}

}  // namespace

std::vector<std::shared_ptr<PdfInfoModel>> SlideListReader::pagesOf(std::string_view xml) {
    std::vector<std::shared_ptr<PdfInfoModel>> pages;
    const auto document = XmlDocument::parse(xml);
    if (!document) return pages;
    for (const xmlNode* child = document->rootElement()->children; child; child = child->next) {
        if (isElementNamed(child, "PDF")) readDocumentPages(child, pages);
        if (isElementNamed(child, "Picture")) pages.push_back(readPicturePage(child));
    }
    // Pages with equal slide numbers keep their file order. A number that could not be read is -1
    // and sorts ahead of slide 1, stored as 0.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const auto& a, const auto& b) { return a->slideNum < b->slideNum; });
    return pages;
}

std::shared_ptr<PdfInfoModel> SlideListReader::firstPageOf(std::string_view xml) {
    // Reads and sorts the whole list, since the lowest number may stand anywhere in it.
    auto pages = pagesOf(xml);
    return pages.empty() ? nullptr : pages.front();
}

}  // namespace qv
