#include "storage/opening/SlideListFile.h"

#include "common/RecordPool.h"
#include "common/XmlMarkup.h"
#include "storage/opening/SlideListReader.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace qv {

namespace {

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
    auto slides = SlideListReader::read(xml);
    if (slides) sortBySlideNumber(*slides);
    return slides;
}

SlideListFile::Slides SlideListFile::pagesOf(std::string_view xml) { return read(xml).value_or(Slides()); }

std::shared_ptr<PdfInfoModel> SlideListFile::firstPageOf(std::string_view xml) {
    auto slides = pagesOf(xml);
    return slides.empty() ? nullptr : slides.front();
}

SlideListFile::Slides SlideListFile::renumbered(const Slides& slides) {
    RecordPool<PdfInfoModel> pool;  // the copies share blocks of the heap
    Slides copies;
    copies.reserve(slides.size());
    for (const auto& slide : slides) {
        if (slide && slide->isSelected) copies.push_back(pool.make(*slide));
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
