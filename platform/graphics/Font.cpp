/*
 * Turns platform font names into installed families and measures text by laying it out with Pango,
 * without a drawing context. fontWithName reads family, weight and slant from parts of the name,
 * and the constructor brings the size into a usable range. sizeOfText and boundingRect share one
 * measuring path; short texts are remembered per thread, so the store needs no lock.
 */
#include "platform/graphics/Font.h"

#include "platform/graphics/PangoText.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace pf {

namespace {

// Case-sensitive, and matches anywhere in the name: "W6" is found in "HiraKakuProN-W6".
bool nameHas(const std::string& name, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return name.find(w) != std::string::npos; });
}

FontWeight weightFromName(const std::string& name) {
    if (nameHas(name, {"Bold", "Heavy", "Black", "W6", "W7", "W8", "W9"})) return FontWeight::Bold;
    if (nameHas(name, {"Semibold", "SemiBold", "Demi"})) return FontWeight::Semibold;
    if (nameHas(name, {"Medium", "W4", "W5"})) return FontWeight::Medium;
    if (nameHas(name, {"Light", "Thin", "W1", "W2"})) return FontWeight::Light;
    return FontWeight::Regular;
}

// Single-line measurements of short texts (button titles, labels) are asked for again each time
// a screen is made, and each is a Pango layout: a thread keeps its last few hundred.
constexpr size_t kRememberedTextBytes = 64;
constexpr size_t kRememberedSizes = 512;

// The size goes in as raw bytes, so sizes that differ in the last bit stay apart. The zero byte
// ends the family name and the fields between it and the text have fixed lengths, so neighbouring
// parts cannot run together.
std::string measurementKey(const Font& font, const std::string& text) {
    const double pointSize = font.pointSize();
    std::string key = font.familyName();
    key += '\0';
    key.append(reinterpret_cast<const char*>(&pointSize), sizeof pointSize);
    key += static_cast<char>(font.weight());
    key += font.isItalic() ? 'i' : 'r';
    key += text;
    return key;
}

}  // namespace

// A size of zero, below zero or not a number fails the comparison and becomes 17; 20000 becomes
// 10000.
Font::Font(std::string family, double pointSize, FontWeight weight, bool italic)
    : family_(std::move(family)), size_(pointSize > 0 ? std::min(pointSize, kMaximumPointSize) : kSystemFontSize), weight_(weight), italic_(italic) {}

Font Font::systemFont(double pointSize, FontWeight weight) { return Font(kSansFamily, pointSize, weight); }

Font Font::italicSystemFont(double pointSize) { return Font(kSansFamily, pointSize, FontWeight::Regular, true); }

Font Font::fontWithName(const std::string& name, double pointSize) {
    const bool mincho = nameHas(name, {"HiraMin", "Mincho", "Serif CJK"});
    const bool japanese = nameHas(name, {"Hira", "Kaku", "Gothic", "CJK", "JP"});
    const bool italic = nameHas(name, {"Italic", "Oblique"});
    // "HiraMinProN-W3" matches both tests, through "HiraMin" and "Hira", so the Mincho one has to
    // be asked first.
    const char* family = mincho ? kMinchoFamily : japanese ? kJapaneseFamily : kSansFamily;
    return Font(family, pointSize, weightFromName(name), italic);
}

Font Font::withSize(double pointSize) const { return Font(family_, pointSize, weight_, italic_); }

Font Font::withWeight(FontWeight weight) const { return Font(family_, size_, weight, italic_); }

std::string Font::pangoDescription() const {
    // The other installed family follows as a fallback for characters the first one lacks.
    std::string fallback = family_ == kSansFamily ? kJapaneseFamily : kSansFamily;
    return family_ + "," + fallback;
}

double Font::ascender() const { return PangoText::ascent(*this); }

double Font::descender() const { return -PangoText::descent(*this); }

double Font::lineHeight() const { return PangoText(nullptr, "Ag", *this, {}, {}).size().height; }

Size Font::sizeOfText(const std::string& text) const {
    // The limit counts bytes: in UTF-8, 21 kana take 63 and are remembered, 22 take 66 and are
    // laid out each time.
    if (text.size() > kRememberedTextBytes) return boundingRect(text, {}, TextLayout{}).size;
    thread_local std::unordered_map<std::string, Size> remembered;
    std::string key = measurementKey(*this, text);
    if (const auto found = remembered.find(key); found != remembered.end()) return found->second;
    const Size size = boundingRect(text, {}, TextLayout{}).size;
    // A full store is emptied whole, which bounds a thread's memory without tracking which entries
    // are in use.
    if (remembered.size() >= kRememberedSizes) remembered.clear();
    remembered.emplace(std::move(key), size);
    return size;
}

Rect Font::boundingRect(const std::string& text, Size constraint, const TextLayout& layout) const {
    TextLayout measuring = layout;
    measuring.alignment = TextAlignment::Left;
    PangoText laidOut(nullptr, text, *this, measuring, constraint);
    Size size = laidOut.size();
    // A one-line text reports its full width even beyond the constraint, and the height is passed
    // on as measured.
    if (constraint.width > 0 && layout.usesLineFragmentOrigin) size.width = std::min(size.width, constraint.width);
    return Rect({0, 0}, size);
}

}  // namespace pf
