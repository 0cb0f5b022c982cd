/*
 * Holds a label's text settings and offers the measurements its drawing rests on. The settings
 * interact: the font shrinks only on a one-line label, and the highlighted colour shows only while
 * the label is enabled. textLayout, fittingFont and textRect are derived on each call, the last
 * two also from the bounds, so keep no result across a change of text, font or frame.
 */
#pragma once
// A read-only text in a font and colour, aligned, on one or more lines, centred vertically.

#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace pf {

class Label : public View {
public:
    explicit Label(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    // With nullopt a highlighted label keeps its normal text colour.
    void setHighlightedTextColor(std::optional<Color> color) { highlightedTextColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // 0: as many lines as needed.
    int numberOfLines() const { return numberOfLines_; }
    // Negative counts are stored as 0, so -1 also means no limit.
    void setNumberOfLines(int lines) { numberOfLines_ = lines < 0 ? 0 : lines; }
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    // Has no effect unless numberOfLines is 1.
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    // A fraction of the font's point size: 0.5 lets 17 points go down to 8.5. At 0 or below,
    // fittingFont uses 0.1 instead.
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    TextLayout textLayout() const;
    // The font actually drawn: shrunk (down to the minimum scale) when adjusting to the width.
    Font fittingFont() const;
    // Where the text is drawn within the bounds (centred vertically).
    Rect textRect() const;

    // A one-line label ignores the offered width; empty text gives zero size.
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string visibleText() const override { return text_; }

private:
    // Used for sizes only. With numberOfLines 0 and TruncateTail it measures with WordWrap, while
    // drawing still gets TruncateTail.
    TextLayout measuringLayout() const;

    std::string text_;
    Font font_ = Font::systemFont(17);
    Color textColor_{Rgba{0, 0, 0, 1}, Rgba{1, 1, 1, 1}};
    std::optional<Color> highlightedTextColor_;
    TextAlignment alignment_ = TextAlignment::Natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    bool highlighted_ = false;
    bool enabled_ = true;
};

}  // namespace pf
