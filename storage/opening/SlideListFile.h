#pragma once
// The slide-list file (".slist"): reading it into slides, grouping and renumbering slides, and
// writing them back. The page viewers, the slide viewer and the folder screens share it.
//
// Format: UTF-8 on one line without white space between elements: the declaration (version
// "1.0", encoding "utf-8"), the root "SlideListInfo", then entries in any order:
//   Picture: FullPath (CDATA), OwnerName (CDATA, optional), SlideNum, RegistUsr
//   PDF:     FullPath (CDATA), OwnerName (CDATA, optional), then Slide{SlideNum, PDFPageNo, RegistUsr}…
// SlideNum and PDFPageNo count from 1 in the file and from 0 in memory; the slides are ordered
// by SlideNum, not by their place in the file. A picture on several slides is several Picture
// entries; all pages taken from one document form one PDF entry.
//
// Reading takes outside input: at most kMaxBytes, parsed by libxml2 without network, DTD or
// entity substitution (an entity reference reads as nothing). No state; any thread.

#include "storage/opening/PdfInfoModel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class SlideListFile {
public:
    using Slides = std::vector<std::shared_ptr<PdfInfoModel>>;
    // The slides of one source path, in the order they were given, sharing their numbers
    // with the flat list they were renumbered in.
    struct Group {
        std::string path;
        Slides slides;
    };

    static constexpr size_t kMaxBytes = 1024 * 1024;
    static constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";
    static constexpr std::string_view kExtension = "slist";
    // Slides handed to the slide viewer (from the slide picker or a viewer in slide mode 2):
    // the notification, and its user-info key holding the slides' archive dictionaries.
    static constexpr std::string_view kNotificationGoToSlideSave2 = "NotificationGoToSlideSave2";
    static constexpr std::string_view kSlideAddArray = "SlideAddArray";

    SlideListFile() = delete;

    // ---- read
    // Every slide of the file, selected, sorted by slide number (gaps kept); nullopt when the
    // text is over kMaxBytes or not a well-formed document whose root is "SlideListInfo".
    static std::optional<Slides> read(std::string_view xml);
    // The same, or no slides for text that is not a slide list.
    static Slides pagesOf(std::string_view xml);
    // The slide of the lowest number; nothing for a list without slides.
    static std::shared_ptr<PdfInfoModel> firstPageOf(std::string_view xml);

    // ---- group and renumber
    // Deep copies of the selected slides, sorted by slide number (stable) and numbered 0, 1, 2 …
    // The given slides are not changed.
    static Slides renumbered(const Slides& slides);
    // The slides of renumbered(), grouped by path; groups in the order of their first slide
    // number, slides inside a group in the order given.
    static std::vector<Group> grouped(const Slides& slides);

    // The path a slide list keeps for a picture listed with key `uk` at `fullPath`: the key's
    // file space ("/SHAREFILE" for a Share Folder key, else "/FILE") followed by the full path.
    static std::string picturePathOf(const std::string& uk, const std::string& fullPath);

    // ---- write
    // The whole file of the selected slides, numbered from 1.
    static std::string write(const Slides& slides);
    // The whole file of `existing` (numbered 1 … m), then of `added` (numbered m + 1 …): an
    // existing list with slides added after its last.
    static std::string write(const Slides& existing, const Slides& added);

private:
    static void appendGroups(std::string& out, const Slides& slides, int64_t firstNumber);
};

}  // namespace qv
