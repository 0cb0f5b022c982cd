/*
 * Lays out, measures and draws text with Pango. The constructor does the whole layout and settles
 * how many lines are shown and how far an unwrapped line is shifted; size() and draw() then only
 * walk the finished lines, under the same line limit. The static functions lend the same context,
 * font and alignment settings to callers with layouts of their own, and ascent() and descent()
 * measure a font through them too.
 */
#include "platform/graphics/PangoText.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace pf {

namespace {

PangoWeight pangoWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::Light: return PANGO_WEIGHT_LIGHT;
    case FontWeight::Regular: return PANGO_WEIGHT_NORMAL;
    case FontWeight::Medium: return PANGO_WEIGHT_MEDIUM;
    case FontWeight::Semibold: return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::Bold: return PANGO_WEIGHT_BOLD;
    }
    return PANGO_WEIGHT_NORMAL;
}

// The caller frees the result. The absolute size is in Pango units, 1024 to the point, so 12
// points are 12288; size, weight and style set here replace those in the description string.
PangoFontDescription* describe(const Font& font) {
    PangoFontDescription* description = pango_font_description_from_string(font.pangoDescription().c_str());
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(description, pangoWeight(font.weight()));
    pango_font_description_set_style(description, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

// The same font options everywhere, so that metrics never depend on the target.
void applyStableOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // With hinted metrics, advances would be rounded to whole device pixels and the width of a
    // text would change with the scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // At 72 dpi one point is one unit.
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
}

// The caller owns the context. `cr` may be null when only measuring; options set on the context
// take precedence over those Pango derives from the target surface.
PangoContext* createContext(cairo_t* cr) {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    if (cr) pango_cairo_update_context(cr, context);
    applyStableOptions(context);
    return context;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
    case LineBreakMode::WordWrap:
    case LineBreakMode::CharWrap:
    case LineBreakMode::Clip: break;
    }
    return PANGO_ELLIPSIZE_NONE;
}

PangoAlignment alignmentFor(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Center: return PANGO_ALIGN_CENTER;
    case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
    case TextAlignment::Left:
    case TextAlignment::Justified:
    // Justified text is aligned left here; setAlignment() turns on the stretching separately.
    case TextAlignment::Natural: break;
    }
    return PANGO_ALIGN_LEFT;
}

double toPoints(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

double fontMetric(const Font& font, int (*metric)(PangoFontMetrics*)) {
    PangoContext* context = createContext(nullptr);
    PangoFontDescription* description = describe(font);
    // The language is fixed, so the metrics don't follow the process's locale.
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, pango_language_from_string("en"));
    double value = toPoints(metric(metrics));
    pango_font_metrics_unref(metrics);
    pango_font_description_free(description);
    g_object_unref(context);
    return value;
}

}  // namespace

PangoText::PangoText(cairo_t* cr, const std::string& text, const Font& font, const TextLayout& layout, Size box) {
    context_ = createContext(cr);
    layout_ = pango_layout_new(context_);
    // Pango gives even an empty text one line with a height, so size() and draw() need this flag
    // to treat it as nothing.
    empty_ = text.empty();
    // Pango requires valid UTF-8; broken bytes become replacement characters. The layout keeps its
    // own copy, so this one is freed at once.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    pango_layout_set_text(layout_, valid, -1);
    g_free(valid);
    setFont(layout_, font);

    bool wraps = layout.usesLineFragmentOrigin;
    PangoEllipsizeMode ellipsize = ellipsizeFor(layout.lineBreakMode);
    // One clipped line runs past the width and is cut there, mid-word, rather than wrapped.
    bool clipsOneLine = layout.lineBreakMode == LineBreakMode::Clip && (!wraps || layout.numberOfLines == 1);
    bool limitedWidth = box.width > 0 && !clipsOneLine && (wraps || ellipsize != PANGO_ELLIPSIZE_NONE);
    if (limitedWidth) pango_layout_set_width(layout_, static_cast<int>(box.width * PANGO_SCALE));
    // Word wrapping may still break inside a word that is too long for a line of its own.
    pango_layout_set_wrap(layout_, layout.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    setAlignment(layout_, layout.alignment);

    int lines = wraps ? layout.numberOfLines : 1;
    if (ellipsize != PANGO_ELLIPSIZE_NONE && box.width > 0) {
        pango_layout_set_ellipsize(layout_, ellipsize);
        // A negative height is a number of lines, a positive one a height in Pango units. Pango
        // counts those lines per paragraph, so a text with line breaks can still have more in all;
        // maxLines_ limits the total.
        if (lines > 0) pango_layout_set_height(layout_, -lines);
        else if (box.height > 0) pango_layout_set_height(layout_, static_cast<int>(box.height * PANGO_SCALE));
    }
    // 0 means no limit. It must be set before size() is called below, which reads it through
    // shownLineCount().
    maxLines_ = std::max(lines, 0);
    if (!limitedWidth && box.width > 0) {
        // Pango aligns only within a set width; an unwrapped line is placed here instead.
        double spare = box.width - size().width;
        if (layout.alignment == TextAlignment::Center) alignOffset_ = spare / 2;
        else if (layout.alignment == TextAlignment::Right) alignOffset_ = spare;
    }
    // With a box 50 high and lines of 20, the bottoms are at 20, 40 and 60, so two lines are
    // shown. The 0.01 allows for rounding.
    if (maxLines_ == 0 && box.height > 0) {
        // Only whole lines that fit the height, and at least one.
        int count = pango_layout_get_line_count(layout_);
        PangoLayoutIter* iter = pango_layout_get_iter(layout_);
        int fitting = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            if (toPoints(logical.y + logical.height) > box.height + 0.01) break;
            ++fitting;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        maxLines_ = std::clamp(fitting, 1, count);
    }
}

PangoText::~PangoText() {
    g_object_unref(layout_);
    g_object_unref(context_);
}

// Used by both size() and draw(), so the measured and the drawn lines are the same.
int PangoText::shownLineCount() const {
    int count = pango_layout_get_line_count(layout_);
    return maxLines_ > 0 ? std::min(maxLines_, count) : count;
}

Size PangoText::size() const {
    if (empty_) return {};
    int shown = shownLineCount();
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    double width = 0, bottom = 0;
    for (int line = 0; line < shown; ++line) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        PangoLayoutLine* layoutLine = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle lineLogical;
        pango_layout_line_get_extents(layoutLine, nullptr, &lineLogical);
        // Only the line's own width counts, not its x position, so centring within a set width
        // doesn't make the text seem wider.
        width = std::max(width, toPoints(lineLogical.width));
        bottom = toPoints(logical.y + logical.height);
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    return {width, bottom};
}

void PangoText::draw(cairo_t* cr, Point origin) const {
    if (empty_) return;
    int shown = shownLineCount();
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    for (int line = 0; line < shown; ++line) {
        int baseline = pango_layout_iter_get_baseline(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // `origin` is the top left of the box, while cairo draws a line from its baseline.
        // logical.x holds Pango's alignment within a set width; alignOffset_ is for lines laid out
        // without one.
        cairo_move_to(cr, origin.x + alignOffset_ + toPoints(logical.x), origin.y + toPoints(baseline));
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
}

// The caller releases the context with g_object_unref.
PangoContext* PangoText::newContext(cairo_t* cr) { return createContext(cr); }

void PangoText::setFont(PangoLayout* layout, const Font& font) {
    PangoFontDescription* description = describe(font);
    // The layout takes a copy, so the description can be freed right after.
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
}

void PangoText::setAlignment(PangoLayout* layout, TextAlignment alignment) {
    pango_layout_set_alignment(layout, alignmentFor(alignment));
    pango_layout_set_justify(layout, alignment == TextAlignment::Justified);
}

double PangoText::ascent(const Font& font) { return fontMetric(font, pango_font_metrics_get_ascent); }

double PangoText::descent(const Font& font) { return fontMetric(font, pango_font_metrics_get_descent); }

}  // namespace pf
