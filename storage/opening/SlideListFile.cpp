#include "storage/opening/SlideListFile.h"

#include "common/XmlDocument.h"
#include "common/XmlMarkup.h"

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>

namespace qv {

namespace {

bool isSlideElement(const xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(node->name) == name;
}

// The text and CDATA directly inside the element; entity references read as nothing.
std::string slideFieldText(const xmlNode* node) {
    std::string text;
    for (const xmlNode* part = node->children; part; part = part->next) {
        if ((part->type == XML_TEXT_NODE || part->type == XML_CDATA_SECTION_NODE) && part->content) {
            text += reinterpret_cast<const char*>(part->content);
        }
    }
    return text;
}

// The element's integer less one (the file counts from 1); -1 for no number.
int64_t countedFromOne(const xmlNode* node) {
    const std::string text = slideFieldText(node);
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\n' || *begin == '\t' || *begin == '\r')) ++begin;
    int64_t value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc() || value == INT64_MIN) return -1;
    return value - 1;
}

std::shared_ptr<PdfInfoModel> selectedSlide(bool picture) {
    auto slide = std::make_shared<PdfInfoModel>();
    slide->isImagePIC = picture;
    slide->isSelected = true;
    return slide;
}

// A "PDF" entry: every Slide takes the path and owner seen last before it in the entry.
void readDocumentSlides(const xmlNode* pdf, SlideListFile::Slides& slides) {
    std::string path;
    std::optional<std::string> owner;
    for (const xmlNode* child = pdf->children; child; child = child->next) {
        if (isSlideElement(child, "FullPath")) path = slideFieldText(child);
        if (isSlideElement(child, "OwnerName")) {
            std::string text = slideFieldText(child);
            if (!text.empty()) owner = std::move(text);
        }
        if (!isSlideElement(child, "Slide")) continue;
        auto slide = selectedSlide(false);
        slide->fullPathPDF = path;
        slide->OwnerName = owner;
        for (const xmlNode* field = child->children; field; field = field->next) {
            if (isSlideElement(field, "SlideNum")) slide->slideNum = countedFromOne(field);
            if (isSlideElement(field, "PDFPageNo")) slide->indexPageNo = countedFromOne(field);
            if (isSlideElement(field, "RegistUsr")) slide->registerUser = slideFieldText(field);
        }
        slides.push_back(std::move(slide));
    }
}

std::shared_ptr<PdfInfoModel> readPictureSlide(const xmlNode* picture) {
    auto slide = selectedSlide(true);
    for (const xmlNode* field = picture->children; field; field = field->next) {
        if (isSlideElement(field, "SlideNum")) slide->slideNum = countedFromOne(field);
        if (isSlideElement(field, "FullPath")) slide->fullPathPDF = slideFieldText(field);
        if (isSlideElement(field, "RegistUsr")) slide->registerUser = slideFieldText(field);
        if (isSlideElement(field, "OwnerName")) slide->OwnerName = slideFieldText(field);
    }
    return slide;
}

void sortBySlideNumber(SlideListFile::Slides& slides) {
    std::stable_sort(slides.begin(), slides.end(),
                     [](const auto& a, const auto& b) { return a->slideNum < b->slideNum; });
}

void appendField(std::string& out, std::string_view name, const std::string& text, bool cdata) {
    out += '<';
    out += name;
    out += '>';
    if (cdata) {
        XmlMarkup::appendCdata(out, text);
    } else {
        XmlMarkup::appendEscaped(out, text);
    }
    out += "</";
    out += name;
    out += '>';
}

void appendPicture(std::string& out, const PdfInfoModel& slide, int64_t number) {
    out += "<Picture>";
    appendField(out, "FullPath", slide.fullPathPDF, true);
    if (slide.OwnerName) appendField(out, "OwnerName", *slide.OwnerName, true);
    appendField(out, "SlideNum", std::to_string(number), false);
    appendField(out, "RegistUsr", slide.registerUser, false);
    out += "</Picture>";
}

void appendDocument(std::string& out, const SlideListFile::Group& group, int64_t firstNumber) {
    out += "<PDF>";
    appendField(out, "FullPath", group.path, true);
    const auto& owner = group.slides.front()->OwnerName;
    if (owner && !owner->empty()) appendField(out, "OwnerName", *owner, true);
    for (const auto& slide : group.slides) {
        out += "<Slide>";
        appendField(out, "SlideNum", std::to_string(slide->slideNum + firstNumber), false);
        appendField(out, "PDFPageNo", std::to_string(slide->indexPageNo + 1), false);
        appendField(out, "RegistUsr", slide->registerUser, false);
        out += "</Slide>";
    }
    out += "</PDF>";
}

}  // namespace

std::optional<SlideListFile::Slides> SlideListFile::read(std::string_view xml) {
    if (xml.size() > kMaxBytes) return std::nullopt;
    const auto document = XmlDocument::parse(xml);
    if (!document || !isSlideElement(document->rootElement(), "SlideListInfo")) return std::nullopt;
    Slides slides;
    for (const xmlNode* child = document->rootElement()->children; child; child = child->next) {
        if (isSlideElement(child, "PDF")) readDocumentSlides(child, slides);
        if (isSlideElement(child, "Picture")) slides.push_back(readPictureSlide(child));
    }
    sortBySlideNumber(slides);
    return slides;
}

SlideListFile::Slides SlideListFile::pagesOf(std::string_view xml) { return read(xml).value_or(Slides()); }

std::shared_ptr<PdfInfoModel> SlideListFile::firstPageOf(std::string_view xml) {
    auto slides = pagesOf(xml);
    return slides.empty() ? nullptr : slides.front();
}

SlideListFile::Slides SlideListFile::renumbered(const Slides& slides) {
    Slides copies;
    for (const auto& slide : slides) {
        if (slide && slide->isSelected) copies.push_back(std::make_shared<PdfInfoModel>(*slide));
    }
    Slides sorted = copies;
    sortBySlideNumber(sorted);
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i]->slideNum = static_cast<int64_t>(i);
    return copies;
}

std::vector<SlideListFile::Group> SlideListFile::grouped(const Slides& slides) {
    const Slides inGivenOrder = renumbered(slides);
    std::vector<Group> groups;
    std::unordered_map<std::string, size_t> groupOfPath;
    for (const auto& slide : inGivenOrder) {
        const auto [found, isNew] = groupOfPath.try_emplace(slide->fullPathPDF, groups.size());
        if (isNew) groups.push_back(Group{slide->fullPathPDF, {}});
        groups[found->second].slides.push_back(slide);
    }
    const auto lowest = [](const Group& group) {
        int64_t low = group.slides.front()->slideNum;
        for (const auto& slide : group.slides) low = std::min(low, slide->slideNum);
        return low;
    };
    std::sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) { return lowest(a) < lowest(b); });
    return groups;
}

std::string SlideListFile::picturePathOf(const std::string& uk, const std::string& fullPath) {
    const std::string space = uk.starts_with("/SHAREFILE/") ? "/SHAREFILE" : "/FILE";
    return fullPath.starts_with("/") ? space + fullPath : space + "/" + fullPath;
}

void SlideListFile::appendGroups(std::string& out, const Slides& slides, int64_t firstNumber) {
    for (const Group& group : grouped(slides)) {
        if (group.slides.front()->isImagePIC) {
            for (const auto& slide : group.slides) appendPicture(out, *slide, slide->slideNum + firstNumber);
        } else {
            appendDocument(out, group, firstNumber);
        }
    }
}

std::string SlideListFile::write(const Slides& slides) { return write(slides, {}); }

std::string SlideListFile::write(const Slides& existing, const Slides& added) {
    // One allocation for the whole text: a list of thousands of slides would otherwise be
    // copied through every size its text passes.
    size_t expected = kDeclaration.size() + 40;
    for (const Slides* slides : {&existing, &added}) {
        for (const auto& slide : *slides) {
            if (slide) expected += slide->fullPathPDF.size() + slide->registerUser.size() + slide->OwnerName.value_or("").size() + 160;
        }
    }
    std::string out;
    out.reserve(expected);
    out += kDeclaration;
    out += "<SlideListInfo>";
    appendGroups(out, existing, 1);
    const auto kept = std::count_if(existing.begin(), existing.end(), [](const auto& s) { return s && s->isSelected; });
    appendGroups(out, added, static_cast<int64_t>(kept) + 1);
    out += "</SlideListInfo>";
    return out;
}

}  // namespace qv
