#pragma once
// One text laid out with Pango in a font, within a box, the same way for measuring and for
// drawing: hinting and metric rounding off, so sizes do not depend on the scale or the machine.
// Private to the graphics module.

#include "platform/graphics/Font.h"

#include <string>

using cairo_t = struct _cairo;
using PangoContext = struct _PangoContext;
using PangoLayout = struct _PangoLayout;

namespace pf {

class PangoText {
public:
    // `box`: a width or height of 0 or less is unbounded. `cr` gives the drawing transform, or
    // none for measuring.
    PangoText(cairo_t* cr, const std::string& text, const Font& font, const TextLayout& layout, Size box);
    ~PangoText();
    PangoText(const PangoText&) = delete;
    PangoText& operator=(const PangoText&) = delete;

    // The laid-out size of the lines that are shown.
    Size size() const;
    // Draws the shown lines with the box's top left at `origin` (the current source colour).
    void draw(cairo_t* cr, Point origin) const;

    static double ascent(const Font& font);
    static double descent(const Font& font);

    // What the text view's layout manager shares with this class: a context with the stable
    // options (drawing transform from `cr`, if any), and the font and alignment of a layout.
    static PangoContext* newContext(cairo_t* cr);
    static void setFont(PangoLayout* layout, const Font& font);
    static void setAlignment(PangoLayout* layout, TextAlignment alignment);

private:
    int shownLineCount() const;

    PangoContext* context_ = nullptr;
    PangoLayout* layout_ = nullptr;
    int maxLines_ = 0;  // 0: all
    double alignOffset_ = 0;
    bool empty_ = false;
};

}  // namespace pf
