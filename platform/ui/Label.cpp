/*
 * Measures and draws the label's text. draw takes its place from textRect and its font from
 * fittingFont, and textRect measures with that same font, so shrunk text is still centred.
 * Measuring uses its own layout, which can differ from the drawing one in the line break mode.
 * Nothing is cached: each result follows from the current fields and bounds.
 */
#include "platform/ui/Label.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace pf {

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(std::string text) {
    PF_REQUIRE_MAIN_THREAD();
    text_ = std::move(text);
    setNeedsDisplay();
}

TextLayout Label::textLayout() const {
    TextLayout layout;
    layout.lineBreakMode = lineBreakMode_;
    layout.alignment = alignment_;
    layout.numberOfLines = numberOfLines_;
    return layout;
}

TextLayout Label::measuringLayout() const {
    TextLayout layout = textLayout();
    // Several lines wrap at words; truncation only shortens the last of them.
    if (numberOfLines_ != 1 && lineBreakMode_ != LineBreakMode::CharWrap) layout.lineBreakMode = LineBreakMode::WordWrap;
    return layout;
}

Font Label::fittingFont() const {
    if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.empty()) return font_;
    const double width = font_.sizeOfText(text_).width;
    if (width <= bounds().width() || width <= 0) return font_;
    const double minimum = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.1;
    // Text 200 wide in bounds of 150 gives 0.75, so 17 points become 12.75; a minimum of 0.8 would
    // stop it at 13.6, still too wide.
    const double factor = std::max(minimum, bounds().width() / width);
    return font_.withSize(font_.pointSize() * factor);
}

Rect Label::textRect() const {
    const Rect b = bounds();
    const Rect used = fittingFont().boundingRect(text_, Size{b.width(), b.height()}, measuringLayout());
    // Rounding up keeps a fraction of a point from being cut off; the cap keeps the top offset
    // from going negative. A height of 20.3 in 44 becomes 21, starting at 11.5.
    const double height = std::min(std::ceil(used.height()), b.height());
    return Rect(b.minX(), b.minY() + (b.height() - height) / 2, b.width(), height);
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    const double width = numberOfLines_ == 1 ? 0 : size.width;
    // Measures the full-size font, not fittingFont, whose shrinking depends on the current bounds.
    const Rect used = font_.boundingRect(text_, Size{width, 0}, measuringLayout());
    return {std::ceil(used.width()), std::ceil(used.height())};
}

void Label::draw(GraphicsContext& context, Rect) const {
    if (text_.empty()) return;
    Color color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
    // Disabled grey wins over the highlighted colour.
    if (!enabled_) color = Color(0.6, 0.6, 0.6);
    context.drawText(text_, textRect(), fittingFont(), color, textLayout());
}

}  // namespace pf
