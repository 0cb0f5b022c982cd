/*
 * Orders, renumbers, groups and writes slides, and reads them back from text through
 * SlideListReader. Sorting yields places in the given list rather than moved records; those places
 * become new numbers, and the numbered slides are gathered by path for both the copying calls and
 * the writer. Unselected and empty entries drop out in the numbering, so they use up no number.
 * The intermediate structs hold raw pointers and string views into the given slides, so they must
 * not outlive the call that made them.
 */
#include "storage/opening/SlideListFile.h"

#include "common/RecordPool.h"
#include "common/XmlMarkup.h"
#include "storage/opening/SlideListReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

namespace {

// The places in `slides` of the slides `taken` keeps, in order of slide number, slides of one
// number in the order given. The numbers are sorted beside their places, not through the
// records: a list of thousands of slides is otherwise a cache miss a comparison.
template <class Taken>
std::vector<uint32_t> placesBySlideNumber(const SlideListFile::Slides& slides, Taken taken) {
    // Pairs compare by number and then by place, which keeps equal numbers in the given order
    // although std::sort is not stable. Numbers 5, 2, 5 become (2,1), (5,0), (5,2) and give the
    // places 1, 0, 2.
    std::vector<std::pair<int64_t, uint32_t>> keyed;
    keyed.reserve(slides.size());
    for (uint32_t place = 0; place < slides.size(); ++place) {
        if (taken(slides[place])) keyed.emplace_back(slides[place]->slideNum, place);
    }
    if (!std::is_sorted(keyed.begin(), keyed.end())) std::sort(keyed.begin(), keyed.end());
    std::vector<uint32_t> places(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) places[i] = keyed[i].second;
    return places;
}

bool isListed(const std::shared_ptr<PdfInfoModel>& slide) { return slide && slide->isSelected; }

void sortBySlideNumber(SlideListFile::Slides& slides) {
    const auto places = placesBySlideNumber(slides, [](const auto& slide) { return slide != nullptr; });
    SlideListFile::Slides sorted(slides.size());  // any empty entries stay at the end
    // Each place occurs once, so no pointer is moved from twice.
    for (size_t i = 0; i < places.size(); ++i) sorted[i] = std::move(slides[places[i]]);
    slides = std::move(sorted);
}

// A selected slide with the number renumbering gives it (0, 1, 2 … in slide-number order).
struct NumberedSlide {
    const PdfInfoModel* slide;
    int64_t number;
};

// The selected slides, in the order given, with their new numbers.
std::vector<NumberedSlide> numberedInGivenOrder(const SlideListFile::Slides& slides) {
    const auto places = placesBySlideNumber(slides, isListed);
    // -1 marks a slide that is not listed. For selected slides numbered 7 and 4 with an unselected
    // one between them, the places are 2, 0 and numberAt becomes 1, -1, 0: the given order stays
    // while the numbers follow the old slide numbers.
    std::vector<int64_t> numberAt(slides.size(), -1);
    for (size_t rank = 0; rank < places.size(); ++rank) numberAt[places[rank]] = static_cast<int64_t>(rank);
    std::vector<NumberedSlide> numbered;
    numbered.reserve(places.size());
    for (size_t place = 0; place < slides.size(); ++place) {
        if (numberAt[place] >= 0) numbered.push_back({slides[place].get(), numberAt[place]});
    }
    return numbered;
}

// The path is a view of the first slide's own string, and lowest is the key the groups are sorted
// by.
struct NumberedGroup {
    std::string_view path;
    std::vector<NumberedSlide> slides;
    int64_t lowest;
};

// The selected slides, renumbered, grouped by path: groups in the order of their lowest new
// number, slides inside a group in the order given. The paths are the given slides' own.
std::vector<NumberedGroup> numberedGroups(const SlideListFile::Slides& slides) {
    std::vector<NumberedGroup> groups;
    std::unordered_map<std::string_view, size_t> groupOfPath;
    for (const NumberedSlide& numbered : numberedInGivenOrder(slides)) {
        // groups.size() is the index a new group is about to get; for a path already seen,
        // try_emplace leaves the map alone and returns the earlier index.
        const auto [found, isNew] = groupOfPath.try_emplace(numbered.slide->fullPathPDF, groups.size());
        if (isNew) groups.push_back(NumberedGroup{numbered.slide->fullPathPDF, {}, numbered.number});
        // Taken only after the push_back, which may move the groups and would leave an earlier
        // reference dangling.
        NumberedGroup& group = groups[found->second];
        group.slides.push_back(numbered);
        // Slides come in the given order, so the first of a group need not have its lowest number:
        // with 3 and then 1 the group sorts as 1.
        group.lowest = std::min(group.lowest, numbered.number);
    }
    // The new numbers are unique, so no two groups tie and the order is fully determined.
    std::sort(groups.begin(), groups.end(), [](const NumberedGroup& a, const NumberedGroup& b) { return a.lowest < b.lowest; });
    return groups;
}

// The name is written as it stands, so it has to be a valid element name; only the text is
// protected, by CDATA or by escaping.
void appendField(std::string& out, std::string_view name, std::string_view text, bool cdata) {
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
    // A present but empty owner is still written for a picture, while a document leaves an empty
    // owner out.
    if (slide.OwnerName) appendField(out, "OwnerName", *slide.OwnerName, true);
    appendField(out, "SlideNum", std::to_string(number), false);
    appendField(out, "RegistUsr", slide.registerUser, false);
    out += "</Picture>";
}

void appendDocument(std::string& out, const NumberedGroup& group, int64_t firstNumber) {
    out += "<PDF>";
    appendField(out, "FullPath", group.path, true);
    // The owner is written once for the whole entry and taken from its first slide, so differing
    // owners of later slides do not appear. A group is created together with its first slide, so
    // front() exists.
    const auto& owner = group.slides.front().slide->OwnerName;
    if (owner && !owner->empty()) appendField(out, "OwnerName", *owner, true);
    for (const auto& [slide, number] : group.slides) {
        out += "<Slide>";
        // With firstNumber 4 the slide numbered 0 is written as 4. The page number is moved from
        // 0-based to 1-based on its own and does not depend on firstNumber.
        appendField(out, "SlideNum", std::to_string(number + firstNumber), false);
        appendField(out, "PDFPageNo", std::to_string(slide->indexPageNo + 1), false);
        appendField(out, "RegistUsr", slide->registerUser, false);
        out += "</Slide>";
    }
    out += "</PDF>";
}

// The new number goes into the copy, which is how the given slides stay unchanged.
std::shared_ptr<PdfInfoModel> numberedCopy(RecordPool<PdfInfoModel>& pool, const NumberedSlide& numbered) {
    auto copy = pool.make(*numbered.slide);
    copy->slideNum = numbered.number;
    return copy;
}

}  // namespace

std::optional<SlideListFile::Slides> SlideListFile::read(std::string_view xml) {
    // The size is tested before the parser sees any of the text.
    if (xml.size() > kMaxBytes) return std::nullopt;
    auto slides = SlideListReader::read(xml);
    if (slides) sortBySlideNumber(*slides);
    return slides;
}

// Text that cannot be read and a valid list without slides look the same here; a caller that must
// tell them apart needs read().
SlideListFile::Slides SlideListFile::pagesOf(std::string_view xml) { return read(xml).value_or(Slides()); }

std::shared_ptr<PdfInfoModel> SlideListFile::firstPageOf(std::string_view xml) {
    // read() has already sorted the slides, so the front one has the lowest number.
    auto slides = pagesOf(xml);
    return slides.empty() ? nullptr : slides.front();
}

SlideListFile::Slides SlideListFile::renumbered(const Slides& slides) {
    RecordPool<PdfInfoModel> pool;  // the copies share blocks of the heap
    const auto numbered = numberedInGivenOrder(slides);
    Slides copies;
    copies.reserve(numbered.size());
    for (const NumberedSlide& slide : numbered) copies.push_back(numberedCopy(pool, slide));
    return copies;
}

std::vector<SlideListFile::Group> SlideListFile::grouped(const Slides& slides) {
    RecordPool<PdfInfoModel> pool;
    std::vector<Group> groups;
    for (const NumberedGroup& numbered : numberedGroups(slides)) {
        // The path is copied into a string here, because the result outlives the views used while
        // grouping.
        Group& group = groups.emplace_back(Group{std::string(numbered.path), {}});
        group.slides.reserve(numbered.slides.size());
        for (const NumberedSlide& slide : numbered.slides) group.slides.push_back(numberedCopy(pool, slide));
    }
    return groups;
}

// Exactly one slash joins the two parts: a key starting with "/SHAREFILE/" and the path
// "Team/a.png" give "/SHAREFILE/Team/a.png", and so does "/Team/a.png".
std::string SlideListFile::picturePathOf(const std::string& uk, const std::string& fullPath) {
    const std::string space = uk.starts_with("/SHAREFILE/") ? "/SHAREFILE" : "/FILE";
    return fullPath.starts_with("/") ? space + fullPath : space + "/" + fullPath;
}

void SlideListFile::appendGroups(std::string& out, const Slides& slides, int64_t firstNumber) {
    for (const NumberedGroup& group : numberedGroups(slides)) {
        // The first slide decides for the whole group whether it is written as one Picture per
        // slide or as a single PDF entry.
        if (group.slides.front().slide->isImagePIC) {
            for (const auto& [slide, number] : group.slides) appendPicture(out, *slide, number + firstNumber);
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
            // Only an estimate: unselected slides are counted and escaping can lengthen the text,
            // in which case the string simply grows.
            if (slide) expected += slide->fullPathPDF.size() + slide->registerUser.size() + slide->OwnerName.value_or("").size() + 160;
        }
    }
    std::string out;
    out.reserve(expected);
    out += kDeclaration;
    out += "<SlideListInfo>";
    appendGroups(out, existing, 1);
    // Must count by the same test as isListed(), or the numbers of the added slides would overlap
    // the existing ones or leave a gap. With three existing slides selected, the added ones start
    // at 4.
    const auto kept = std::count_if(existing.begin(), existing.end(), [](const auto& s) { return s && s->isSelected; });
    appendGroups(out, added, static_cast<int64_t>(kept) + 1);
    out += "</SlideListInfo>";
    return out;
}

}  // namespace qv
