#pragma once
// An anchor of the text measures: Pango laying a text out in a font (the client's own options:
// no hinting, 72 dpi, unrounded glyph positions) within a width, word and character wrapped;
// the laid-out height in pixels.

#include "platform/graphics/Font.h"

#include <pango/pangocairo.h>

#include <string>

namespace qvbench {

class PangoMeasure {
public:
    PangoMeasure(const pf::Font& font, double textWidth) : textWidth_(textWidth) {
        context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context_, 72);
        pango_context_set_round_glyph_positions(context_, FALSE);
        description_ = pango_font_description_from_string(font.pangoDescription().c_str());
        pango_font_description_set_absolute_size(description_, font.pointSize() * PANGO_SCALE);
    }
    ~PangoMeasure() {
        pango_font_description_free(description_);
        g_object_unref(context_);
    }
    PangoMeasure(const PangoMeasure&) = delete;
    PangoMeasure& operator=(const PangoMeasure&) = delete;

    int height(const std::string& text) const {
        PangoLayout* layout = pango_layout_new(context_);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        pango_layout_set_font_description(layout, description_);
        pango_layout_set_width(layout, static_cast<int>(textWidth_ * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return logical.height;
    }

private:
    double textWidth_;
    PangoContext* context_ = nullptr;
    PangoFontDescription* description_ = nullptr;
};

}  // namespace qvbench
