/*
 * Builds slide records from the XML in a single pass over parser events, without a tree. One
 * Events object receives the callbacks and tracks the depth and the entry, slide and field that
 * are open; text gathers while a field is open and is stored when its element ends. A slide joins
 * the result as soon as its element starts, so the slides come out in file order and sorting is
 * left to the caller. The result is handed out only if the whole text parsed and the root had the
 * right name.
 */
#include "storage/opening/SlideListReader.h"

#include "common/RecordPool.h"
#include "common/XmlEventParser.h"

#include <libxml/parser.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace qv {

namespace {

// The depths of the format's elements, the root being 1.
constexpr int kRootDepth = 1;
constexpr int kEntryDepth = 2;
// The Slide elements of a PDF entry lie at this depth too, beside its FullPath and OwnerName.
constexpr int kEntryFieldDepth = 3;
constexpr int kSlideFieldDepth = 4;

// The name as a tree would hold it: an element whose prefix is bound to no namespace is named
// "prefix:name", which no element of the format is.
std::string_view slideElementName(const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    // The empty name matches nothing, so such an element is counted in the depth but otherwise
    // passed over.
    if (prefix != nullptr && uri == nullptr) return {};
    return reinterpret_cast<const char*>(localName);
}

// The field's integer less one (the file counts from 1); -1 for no number.
int64_t slideNumberFromOne(std::string_view text) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\n' || *begin == '\t' || *begin == '\r')) ++begin;
    // std::from_chars skips no white space, hence the loop before it, and it stops at the first
    // character that is not a digit: " 12" and "12x" both give 11. Empty text gives -1, as does
    // "0". INT64_MIN is turned away because taking one from it would overflow.
    int64_t value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc() || value == INT64_MIN) return -1;
    return value - 1;
}

}  // namespace

// Open elements are counted; an entry (depth 2) and, inside a PDF entry, a Slide (depth 3)
// say where a field (one element, depth 3 or 4) goes when it ends.
struct SlideListReader::Events {
    enum class Entry { kNone, kDocument, kPicture };
    enum class Field { kNone, kDocumentPath, kDocumentOwner, kPicturePath, kPictureOwner, kNumber, kPageNumber, kUser };

    void start(std::string_view name) {
        // Every element is counted, ignored ones too, because end() lowers the depth for each.
        ++depth;
        if (depth == kRootDepth) {
            isSlideList = name == "SlideListInfo";
        } else if (!isSlideList || field != Field::kNone) {
            // An element nested in an open field opens nothing, and its text lies too deep to be
            // collected: "a", a child holding "x", then "c" reads as "ac".
            return;
        } else if (depth == kEntryDepth) {
            startEntry(name);
        } else if (depth == kEntryFieldDepth && entry == Entry::kDocument) {
            startDocumentChild(name);
        } else if (depth == kEntryFieldDepth && entry == Entry::kPicture) {
            startField(name == "FullPath"    ? Field::kPicturePath
                       : name == "OwnerName" ? Field::kPictureOwner
                                             : slideFieldOf(name));
        } else if (depth == kSlideFieldDepth && slide && entry == Entry::kDocument) {
            // The test for an open slide keeps out elements of this depth whose parent is some
            // other child of the PDF entry.
            startField(name == "PDFPageNo" ? Field::kPageNumber : slideFieldOf(name));
        }
    }

    void end() {
        if (field != Field::kNone && depth == fieldDepth) endField();
        // Only the pointer to the open slide is dropped; the record itself stays in slides.
        if (depth == kEntryFieldDepth && entry == Entry::kDocument) slide.reset();
        if (depth == kEntryDepth) {
            entry = Entry::kNone;
            slide.reset();
        }
        // Lowered last, since the tests above compare with the depth of the element that is
        // ending.
        --depth;
    }

    void text(const char* data, size_t length) {
        // The parser may deliver one text in several pieces, so they are appended.
        if (field != Field::kNone && depth == fieldDepth) fieldText.append(data, length);
    }

    void startEntry(std::string_view name) {
        entry = name == "PDF" ? Entry::kDocument : name == "Picture" ? Entry::kPicture : Entry::kNone;
        // Cleared for each entry, so that a PDF entry without a path or owner does not inherit
        // those of the one before.
        documentPath.clear();
        documentOwner.reset();
        // A picture entry is itself the slide, so its record is made here and not at a child
        // element.
        if (entry == Entry::kPicture) slide = newSlide(true);
    }

    // A Slide takes the path and owner given last before it in its entry.
    void startDocumentChild(std::string_view name) {
        if (name == "Slide") {
            slide = newSlide(false);
            slide->fullPathPDF = documentPath;
            slide->OwnerName = documentOwner;
            return;
        }
        startField(name == "FullPath" ? Field::kDocumentPath : name == "OwnerName" ? Field::kDocumentOwner : Field::kNone);
    }

    // An unknown name gives kNone, and starting that field is the same as having none open.
    static Field slideFieldOf(std::string_view name) {
        return name == "SlideNum" ? Field::kNumber : name == "RegistUsr" ? Field::kUser : Field::kNone;
    }

    void startField(Field opened) {
        field = opened;
        fieldDepth = depth;
        fieldText.clear();
    }

    void endField() {
        switch (field) {
        case Field::kDocumentPath: documentPath = fieldText; break;
        case Field::kDocumentOwner:
            // An empty owner in a PDF entry leaves the value as it was, whereas a picture stores
            // even an empty one.
            if (!fieldText.empty()) documentOwner = fieldText;
            break;
        // The picture, number and user fields are opened only while a slide is open, so the
        // pointer is set in these cases.
        case Field::kPicturePath: slide->fullPathPDF = fieldText; break;
        case Field::kPictureOwner: slide->OwnerName = fieldText; break;
        case Field::kNumber: slide->slideNum = slideNumberFromOne(fieldText); break;
        case Field::kPageNumber: slide->indexPageNo = slideNumberFromOne(fieldText); break;
        case Field::kUser: slide->registerUser = fieldText; break;
        case Field::kNone: break;
        }
        field = Field::kNone;
    }

    std::shared_ptr<PdfInfoModel> newSlide(bool picture) {
        auto made = pool.make();
        made->isImagePIC = picture;
        made->isSelected = true;
        slides.push_back(made);
        return made;
    }

    static Events* of(void* context) { return static_cast<Events*>(XmlEventParser::receiverOf(context)); }

    static void onStart(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int, const xmlChar**,
                        int, int, const xmlChar**) {
        if (Events* events = of(context)) events->start(slideElementName(localName, prefix, uri));
    }

    static void onEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        if (Events* events = of(context)) events->end();
    }

    static void onText(void* context, const xmlChar* data, int length) {
        // The receiver can be null, and the event is then dropped. The data has no terminating
        // zero, so the length must go along.
        Events* events = of(context);
        if (events && length > 0) events->text(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    }

    RecordPool<PdfInfoModel> pool;  // a list's slides share blocks of the heap
    Slides slides;
    int depth = 0;
    bool isSlideList = false;
    Entry entry = Entry::kNone;
    std::string documentPath;
    std::optional<std::string> documentOwner;
    std::shared_ptr<PdfInfoModel> slide;  // the Picture or Slide open, fields going into it
    Field field = Field::kNone;
    int fieldDepth = 0;
    std::string fieldText;
};

std::optional<SlideListReader::Slides> SlideListReader::read(std::string_view xml) {
    xmlSAXHandler handler;
    // Callbacks not assigned below stay null instead of holding stray values.
    std::memset(&handler, 0, sizeof handler);
    handler.startElementNs = &Events::onStart;
    handler.endElementNs = &Events::onEnd;
    handler.characters = &Events::onText;
    handler.ignorableWhitespace = &Events::onText;  // blanks are text, as a tree keeps them
    handler.cdataBlock = &Events::onText;
    Events events;
    // A correct root without entries passes this test and gives an empty list, not nullopt.
    if (!XmlEventParser::parse(xml, handler, &events) || !events.isSlideList) return std::nullopt;
    // The member of a local object is not moved implicitly on return, so the move is spelled out
    // to avoid copying the list.
    return std::move(events.slides);
}

}  // namespace qv
