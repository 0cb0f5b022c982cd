#pragma once
// Fonts and text measurement. Metrics come from fonts installed with the build's dependencies
// (DejaVu Sans, Noto Sans CJK for Japanese, Noto Serif CJK for the Mincho faces) with hinting
// off, so that measurements are the same on every machine.

#include "platform/graphics/Geometry.h"

#include <string>

namespace pf {

enum class FontWeight { Light, Regular, Medium, Semibold, Bold };

enum class TextAlignment { Left, Center, Right, Justified, Natural };

// How a text that does not fit its width is broken or shortened.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// How a text is laid out for measuring and drawing.
struct TextLayout {
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Natural;
    int numberOfLines = 0;               // 0: as many as the height allows
    // With line-fragment origin the text is laid out in lines within the width (the rectangle's
    // origin is the first line's top left); without it, the text is one line whatever its width.
    bool usesLineFragmentOrigin = true;
};

class Font {
public:
    static constexpr const char* kSansFamily = "DejaVu Sans";
    static constexpr const char* kJapaneseFamily = "Noto Sans CJK JP";
    static constexpr const char* kMinchoFamily = "Noto Serif CJK JP";
    static constexpr double kSystemFontSize = 17;
    // Larger sizes are taken as this one: the text layout counts sizes in fixed-point integers
    // that a size from damaged input could overflow.
    static constexpr double kMaximumPointSize = 10000;

    Font() : Font(kSansFamily, kSystemFontSize) {}
    Font(std::string family, double pointSize, FontWeight weight = FontWeight::Regular, bool italic = false);

    static Font systemFont(double pointSize, FontWeight weight = FontWeight::Regular);
    static Font boldSystemFont(double pointSize) { return systemFont(pointSize, FontWeight::Bold); }
    static Font italicSystemFont(double pointSize);
    // A font by the platform's name ("Helvetica-Bold", "HiraKakuProN-W6", "HiraMinProN-W3", …):
    // the weight and slant are taken from the name; a Mincho (serif Japanese) name maps to the
    // installed serif Japanese family, other Japanese names to the sans Japanese family, the
    // rest to the sans family.
    static Font fontWithName(const std::string& name, double pointSize);

    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    bool isItalic() const { return italic_; }
    Font withSize(double pointSize) const;
    Font withWeight(FontWeight weight) const;

    // Vertical metrics in points: ascender above the baseline (positive), descender below it
    // (negative), and the height of one line.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    // Size of the text on one line (no wrapping); line feeds still start new lines.
    Size sizeOfText(const std::string& text) const;
    // The rectangle the text takes when laid out within `constraint` (a width or height of 0
    // or less means unbounded). Origin (0, 0); width and height rounded up to whole points only
    // by callers that want it.
    Rect boundingRect(const std::string& text, Size constraint, const TextLayout& layout = {}) const;

    // The Pango description of this font ("DejaVu Sans, Noto Sans CJK JP Bold 17px").
    std::string pangoDescription() const;

    bool operator==(const Font&) const = default;

private:
    std::string family_;
    double size_;
    FontWeight weight_;
    bool italic_;
};

}  // namespace pf
