/*
 * Stores a photo's title and comment in its metadata as a small XML text and reads them back. On
 * writing, each text becomes a list of decimal UTF-16 code units inside its own element, and
 * setPhotoComment puts the XML into the user comment. On reading, readPhotoComment tries several
 * metadata fields in a fixed order and hands the first usable one to parsePhotoCommentXml, which
 * reverses the encoding.
 */
#include "common/PhotoComment.h"

#include "common/XmlChars.h"
#include "common/XmlDocument.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/TextUtil.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageMetadata.h"

#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace qv {

namespace {

// Writer and reader share these names. If one of the two child names changed, texts in photos
// already written would read as empty. The root's name is written but not checked on reading.
constexpr const char* kRootElement = "ImageDescription";
constexpr const char* kTitleElement = "name";
constexpr const char* kCommentElement = "description";
constexpr int32_t kReplacementCharacter = 0xFFFD;


std::vector<uint16_t> toUtf16(const std::string& text) {
    std::vector<uint16_t> units;
    for (size_t index = 0; index < text.size();) {
        int32_t cp = pf::utf8::next(text, index);
        if (cp == pf::utf8::invalid) cp = kReplacementCharacter;
        if (cp >= 0x10000) {
            // Characters above U+FFFF need two units. For U+1F600 the remainder is 0xF600: its
            // upper bits, 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
    }
    return units;
}

// Surrogate pairs join into one character; a lone surrogate cannot be UTF-8 and becomes U+FFFD.
std::string fromUtf16(const std::vector<uint16_t>& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        int32_t unit = units[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end counts as a lone one.
        bool pairs = high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        if (pairs) {
            pf::utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            pf::utf8::append(out, kReplacementCharacter);
        } else {
            pf::utf8::append(out, unit);
        }
    }
    return out;
}

// A piece read as a 32-bit integer the platform's way, keeping its low 16 bits.
uint16_t codeUnitOf(const std::string& piece) {
    // Clamped first, then cut to 16 bits: 65601 becomes 65 ("A"), while 3000000000 is first held
    // at INT_MAX and becomes 65535.
    int64_t value = std::clamp<int64_t>(pf::integerValue(piece), INT_MIN, INT_MAX);
    return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF);
}

// The element's own text and CDATA; entity references stay unexpanded and add nothing.
std::string elementText(const XmlElement* element) {
    std::string text;
    for (const XmlElement* child = element->children; child; child = child->next)
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            text += reinterpret_cast<const char*>(child->content);
    return text;
}

// An empty text gives an empty element ("<name/>").
void addCodeUnitChild(XmlElement* parent, const char* name, const std::string& text) {
    // Kept in a named variable because the call below takes a pointer into it.
    std::string units = encodeCodeUnits(text);
    xmlNewTextChild(parent, nullptr, xmlText(name), units.empty() ? nullptr : xmlText(units.c_str()));
}

std::optional<PhotoCommentTexts> parseNonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : parsePhotoCommentXml(text);
}

// The XP comment as numbers: ASCII values become characters, 0 adds nothing, others are skipped.
std::string asciiFromNumbers(const pf::Value& list) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        const pf::Value& element = list.at(i);
        if (!element.isInteger() && !element.isReal()) continue;
        int64_t value = element.toInteger();
        // Zeros between the characters drop out, so the list 65, 0, 66, 0 reads as "AB".
        if (value >= 1 && value <= 127) text.push_back(static_cast<char>(value));
    }
    return text;
}

}  // namespace

std::string encodeCodeUnits(const std::string& text) {
    // "A B" becomes "65 32 66". The result holds only digits and spaces, so no character of the
    // user's text can upset the XML.
    std::string out;
    for (uint16_t unit : toUtf16(text)) {
        if (!out.empty()) out.push_back(' ');
        out += std::to_string(unit);
    }
    return out;
}

std::string decodeCodeUnits(const std::string& text) {
    // Returns before the split, so that no piece of an empty text can turn into a code unit.
    if (text.empty()) return {};
    std::vector<uint16_t> units;
    for (const std::string& piece : pf::split(text, " ")) units.push_back(codeUnitOf(piece));
    return fromUtf16(units);
}

std::string buildPhotoCommentXml(const std::string& title, const std::string& comment) {
    XmlDocument document(kRootElement);
    addCodeUnitChild(document.rootElement(), kTitleElement, title);
    addCodeUnitChild(document.rootElement(), kCommentElement, comment);
    return document.serialized();
}

std::optional<PhotoCommentTexts> parsePhotoCommentXml(const std::string& text) {
    // Only an empty text gives no result. A text that does not parse as XML still gives one, with
    // an empty title and comment, and a missing element leaves its text empty.
    if (text.empty()) return std::nullopt;
    std::string title, comment;
    if (auto document = XmlDocument::parse(text)) {
        for (XmlElement* child = document->rootElement()->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE) continue;
            std::string name = reinterpret_cast<const char*>(child->name);
            // Assigned, not appended: if an element occurs twice, the last one wins.
            if (name == kTitleElement) title = elementText(child);
            else if (name == kCommentElement) comment = elementText(child);
        }
    }
    // Line ends are replaced after decoding, because in the encoded form a CR LF is still the
    // numbers "13 10".
    return PhotoCommentTexts{pf::replaceAll(decodeCodeUnits(title), "\r\n", "\n"),
                             pf::replaceAll(decodeCodeUnits(comment), "\r\n", "\n")};
}

std::optional<pf::Bytes> setPhotoComment(const pf::Bytes& jpeg, const std::string& title, const std::string& comment) {
    // Any image format that is recognised passes here, not just JPEG.
    if (pf::Image::detectFormat(jpeg) == pf::ImageFormat::Unknown) return std::nullopt;
    pf::ImageMetadata::Changes changes;
    changes.userComment = buildPhotoCommentXml(title, comment);
    auto written = pf::ImageMetadata::write(jpeg, changes);
    if (!written) return std::nullopt;
    // A damaged file can take the write and still not hold the comment: it counts only when it reads back.
    auto reread = pf::ImageMetadata::read(*written);
    if (!reread || reread->userComment() != changes.userComment) return std::nullopt;
    return written;
}

std::optional<PhotoCommentTexts> readPhotoComment(const pf::Bytes& jpeg) {
    auto metadata = pf::ImageMetadata::read(jpeg);
    if (!metadata) return std::nullopt;

    pf::Value userComment = metadata->tag(pf::ImageMetadata::kTagUserComment);
    // The first non-empty field decides, even if its text turns out not to be XML: the later
    // fields are not tried then.
    if (const std::string* text = userComment.asString(); text && !text->empty()) return parsePhotoCommentXml(*text);

    pf::Value xpComment = metadata->tag(pf::ImageMetadata::kTagXPComment);
    if (const std::string* text = xpComment.asString(); text && !text->empty()) return parsePhotoCommentXml(*text);
    // A list without a single ASCII value ends the search with no result, and the Exif group below
    // is not consulted.
    if (xpComment.isArray() && xpComment.size() > 0) return parseNonEmpty(asciiFromNumbers(xpComment));

    const pf::Value& exif = metadata->properties().get(pf::ImageMetadata::kExifGroup);
    if (const std::string* text = exif.get("UserComment").asString()) return parseNonEmpty(*text);
    return std::nullopt;
}

}  // namespace qv
