/*
 * Draws paths, text, gradients and images through Cairo and can keep a list of calls for
 * comparison. Fill and stroke colours and the overall alpha live in a paint state beside Cairo's
 * own, and both are saved and restored in step. Callers work in points: the bitmap context scales
 * Cairo to pixels once and draws into memory that takeImage can pass on without a copy. Images go
 * down whole, or in nine parts when they have cap insets. Colours are resolved for light or dark
 * when painted.
 */
#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/ImageBitmap.h"
#include "platform/graphics/PangoText.h"
#include "platform/graphics/TextLayoutManager.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string_view>

namespace pf {

namespace {

// Paint state Cairo does not keep itself; saved and restored with Cairo's own.
struct PaintState {
    // Held with both variants, so a change of appearance reaches the next fill without the colour
    // being set again.
    Color fill = Color::black();
    Color stroke = Color::black();
    double alpha = 1;
};

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Maps stored bitmap pixels to the upright picture of the orientation.
AffineTransform uprightTransform(ImageOrientation orientation, double w, double h) {
    // The offsets bring the turned picture back to coordinates from zero up. For Right with a
    // stored 4×2 bitmap, x' = 2 - y and y' = x: the stored corner (0, 0) lands at (2, 0), the top
    // right of the upright 2×4 picture.
    switch (orientation) {
    case ImageOrientation::Up: return {1, 0, 0, 1, 0, 0};
    case ImageOrientation::UpMirrored: return {-1, 0, 0, 1, w, 0};
    case ImageOrientation::Down: return {-1, 0, 0, -1, w, h};
    case ImageOrientation::DownMirrored: return {1, 0, 0, -1, 0, h};
    case ImageOrientation::LeftMirrored: return {0, 1, 1, 0, 0, 0};
    case ImageOrientation::Right: return {0, 1, -1, 0, h, 0};
    case ImageOrientation::RightMirrored: return {0, -1, -1, 0, h, w};
    case ImageOrientation::Left: return {0, -1, 1, 0, 0, w};
    }
    return {};
}

}  // namespace

struct GraphicsContext::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::shared_ptr<Image::Bitmap> bitmap;  // a bitmap context's pixels, which the surface draws into
    bool handedOver = false;                // the pixels went to an image (takeImage)
    Size size;
    double scale = 1;
    // Not part of the saved state: restoreGState leaves the appearance as it is.
    Appearance appearance = Appearance::Light;
    PaintState state;
    std::vector<PaintState> saved;
    bool recording = false;
    std::vector<DrawingOperation> operations;

    // Nothing is built unless a record is being kept: drawing pays one test of a flag.
    void record(const char* name, std::initializer_list<double> values = {}, std::string_view text = {}) {
        if (recording) operations.push_back({name, std::vector<double>(values), std::string(text)});
    }
    // Stores the variant of the current appearance without the context's alpha, so a later
    // setAppearance does not show in the list.
    void recordColor(const char* name, const Color& color) {
        if (!recording) return;
        const Rgba c = color.resolved(appearance);
        record(name, {c.r, c.g, c.b, c.a});
    }

    // This body runs before the members are destroyed, so Cairo lets go of the surface while the
    // bitmap's pixels still exist.
    ~Impl() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    // Called just before each paint, because fill and stroke share Cairo's single source. The
    // alphas multiply: a colour of alpha 0.5 under setAlpha(0.5) paints at 0.25.
    void setSource(const Color& color, double extraAlpha = 1) const {
        Rgba c = color.resolved(appearance);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * state.alpha * extraAlpha);
    }
    void push() {
        saved.push_back(state);
        cairo_save(cr);
    }
    void pop() {
        // A restore without a save is ignored. Passed on to Cairo, it would put the drawing
        // context into a lasting error state in which nothing more is drawn.
        if (saved.empty()) return;
        state = saved.back();
        saved.pop_back();
        cairo_restore(cr);
    }
};

GraphicsContext::GraphicsContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GraphicsContext::~GraphicsContext() = default;

Appearance GraphicsContext::appearance() const { return impl_->appearance; }
void GraphicsContext::setAppearance(Appearance appearance) { impl_->appearance = appearance; }
Size GraphicsContext::size() const { return impl_->size; }
double GraphicsContext::scale() const { return impl_->scale; }
void* GraphicsContext::cairoHandle() const { return impl_->cr; }

void GraphicsContext::setRecording(bool recording) {
    // Only the change from off to on empties the list: a second true keeps what is there, and
    // after switching off the list can still be read.
    if (recording && !impl_->recording) impl_->operations.clear();
    impl_->recording = recording;
}
bool GraphicsContext::isRecording() const { return impl_->recording; }
const std::vector<DrawingOperation>& GraphicsContext::recordedOperations() const { return impl_->operations; }

void GraphicsContext::saveGState() {
    impl_->record("saveGState");
    impl_->push();
}
void GraphicsContext::restoreGState() {
    impl_->record("restoreGState");
    impl_->pop();
}

void GraphicsContext::translate(double tx, double ty) {
    impl_->record("translate", {tx, ty});
    cairo_translate(impl_->cr, tx, ty);
}
void GraphicsContext::scaleBy(double sx, double sy) {
    impl_->record("scaleBy", {sx, sy});
    // A zero factor would make the matrix singular, which stops Cairo for good; the call is
    // recorded but the current scale stays.
    if (sx != 0 && sy != 0) cairo_scale(impl_->cr, sx, sy);
}
void GraphicsContext::rotate(double radians) {
    impl_->record("rotate", {radians});
    cairo_rotate(impl_->cr, radians);
}
void GraphicsContext::concatCTM(const AffineTransform& transform) {
    impl_->record("concatCTM", {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty});
    if (transform.a * transform.d - transform.b * transform.c == 0) return;  // Cairo refuses singular matrices
    cairo_matrix_t m = toCairo(transform);
    cairo_transform(impl_->cr, &m);
}

AffineTransform GraphicsContext::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    AffineTransform device{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    // Cairo's matrix also holds the scale from points to pixels, which is divided out here. At
    // scale 2 after translate(10, 0), Cairo has xx = 2 and x0 = 20, and the result has a = 1 and
    // tx = 10.
    return device.concat(AffineTransform::scale(1 / impl_->scale, 1 / impl_->scale));
}

void GraphicsContext::beginPath() {
    impl_->record("beginPath");
    cairo_new_path(impl_->cr);
}
void GraphicsContext::moveTo(Point p) {
    impl_->record("moveTo", {p.x, p.y});
    cairo_move_to(impl_->cr, p.x, p.y);
}
void GraphicsContext::lineTo(Point p) {
    impl_->record("lineTo", {p.x, p.y});
    cairo_line_to(impl_->cr, p.x, p.y);
}
void GraphicsContext::curveTo(Point c1, Point c2, Point end) {
    impl_->record("curveTo", {c1.x, c1.y, c2.x, c2.y, end.x, end.y});
    cairo_curve_to(impl_->cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}
void GraphicsContext::quadCurveTo(Point control, Point end) {
    impl_->record("quadCurveTo", {control.x, control.y, end.x, end.y});
    // The cubic control points lie two thirds of the way from each end to the quadratic one: from
    // (0, 0) with control (3, 3) and end (6, 0) they are (2, 2) and (4, 2).
    double x0 = 0, y0 = 0;
    if (cairo_has_current_point(impl_->cr)) cairo_get_current_point(impl_->cr, &x0, &y0);
    // Cairo has cubic curves only: the same curve with its control points raised to cubic ones.
    cairo_curve_to(impl_->cr, x0 + 2.0 / 3 * (control.x - x0), y0 + 2.0 / 3 * (control.y - y0),
                   end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y), end.x, end.y);
}
void GraphicsContext::addRect(const Rect& rect) {
    impl_->record("addRect", {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
    cairo_rectangle(impl_->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void GraphicsContext::addRoundedRect(const Rect& rect, double cornerRadius) {
    // The radius is held to half the shorter side, so a 100×40 rectangle asked for 30 gets 20 and
    // its short ends become half circles. Zero or less gives the plain rectangle.
    double r = std::clamp(cornerRadius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0) {
        addRect(rect);
        return;
    }
    constexpr double kQuarter = std::numbers::pi / 2;
    cairo_t* cr = impl_->cr;
    // A new sub-path has no current point; without it cairo_arc would draw a line from wherever
    // the path stood. The arcs go from the top right corner clockwise on screen, cairo_arc joins
    // each to the one before with a straight edge, and closing adds the top edge.
    cairo_new_sub_path(cr);
    cairo_arc(cr, rect.maxX() - r, rect.minY() + r, r, -kQuarter, 0);
    cairo_arc(cr, rect.maxX() - r, rect.maxY() - r, r, 0, kQuarter);
    cairo_arc(cr, rect.minX() + r, rect.maxY() - r, r, kQuarter, 2 * kQuarter);
    cairo_arc(cr, rect.minX() + r, rect.minY() + r, r, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

void GraphicsContext::addEllipse(const Rect& rect) {
    impl_->record("addEllipse", {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
    // The ellipse is a unit circle under a scale of half the width and height, so a side of zero
    // would give Cairo a singular matrix.
    if (rect.isEmpty()) return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_translate(cr, rect.midX(), rect.midY());
    cairo_scale(cr, rect.width() / 2, rect.height() / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);  // keeps the path, drops the scaling
}

// The flag chooses the direction of falling angles, which looks counter-clockwise where y points
// down. From 0 to π/2 the plain arc is a quarter circle and the negative one the other three
// quarters. Either is joined by a line to the current point if the path has one.
void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle, bool counterClockwise) {
    impl_->record("addArc", {center.x, center.y, radius, startAngle, endAngle, counterClockwise ? 1.0 : 0.0});
    if (counterClockwise) cairo_arc_negative(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
    else cairo_arc(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
}

void GraphicsContext::closePath() {
    impl_->record("closePath");
    cairo_close_path(impl_->cr);
}

bool GraphicsContext::isPathEmpty() const {
    cairo_path_t* path = cairo_copy_path(impl_->cr);
    bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

void GraphicsContext::setFillColor(const Color& color) {
    impl_->recordColor("setFillColor", color);
    impl_->state.fill = color;
}
void GraphicsContext::setStrokeColor(const Color& color) {
    impl_->recordColor("setStrokeColor", color);
    impl_->state.stroke = color;
}
void GraphicsContext::setLineWidth(double width) {
    impl_->record("setLineWidth", {width});
    cairo_set_line_width(impl_->cr, std::max(width, 0.0));
}

void GraphicsContext::setLineCap(LineCap cap) {
    impl_->record("setLineCap", {static_cast<double>(cap)});
    switch (cap) {
    case LineCap::Butt: cairo_set_line_cap(impl_->cr, CAIRO_LINE_CAP_BUTT); break;
    case LineCap::Round: cairo_set_line_cap(impl_->cr, CAIRO_LINE_CAP_ROUND); break;
    case LineCap::Square: cairo_set_line_cap(impl_->cr, CAIRO_LINE_CAP_SQUARE); break;
    }
}

void GraphicsContext::setLineJoin(LineJoin join) {
    switch (join) {
    case LineJoin::Miter: cairo_set_line_join(impl_->cr, CAIRO_LINE_JOIN_MITER); break;
    case LineJoin::Round: cairo_set_line_join(impl_->cr, CAIRO_LINE_JOIN_ROUND); break;
    case LineJoin::Bevel: cairo_set_line_join(impl_->cr, CAIRO_LINE_JOIN_BEVEL); break;
    }
}

void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
    // Cairo stops drawing altogether after a negative or all-zero pattern: such a pattern is solid.
    const bool valid = std::all_of(lengths.begin(), lengths.end(), [](double l) { return l >= 0 && std::isfinite(l); }) &&
                       std::any_of(lengths.begin(), lengths.end(), [](double l) { return l > 0; });
    // An empty list comes here too, as no length in it is above zero, and that is how a caller
    // turns dashing off. {4, 0} passes, since one positive length is enough.
    if (!valid || !std::isfinite(phase)) {
        cairo_set_dash(impl_->cr, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(impl_->cr, lengths.data(), static_cast<int>(lengths.size()), phase);
}

// Replaces the earlier alpha rather than multiplying with it; restoreGState brings the saved one
// back.
void GraphicsContext::setAlpha(double alpha) { impl_->state.alpha = std::clamp(alpha, 0.0, 1.0); }

void GraphicsContext::fillPath(bool evenOdd) {
    impl_->record("fillPath");
    cairo_set_fill_rule(impl_->cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    impl_->setSource(impl_->state.fill);
    // Filling uses up the path, as stroking does, so an outline that is to be both filled and
    // stroked has to be built twice.
    cairo_fill(impl_->cr);
}

void GraphicsContext::strokePath() {
    impl_->record("strokePath");
    impl_->setSource(impl_->state.stroke);
    cairo_stroke(impl_->cr);
}

void GraphicsContext::fillRect(const Rect& rect) {
    // Starts afresh so that segments left over from an unfinished path are not filled along with
    // the rectangle; the other shape helpers do the same.
    beginPath();
    addRect(rect);
    fillPath();
}

void GraphicsContext::strokeRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

void GraphicsContext::fillEllipse(const Rect& rect) {
    beginPath();
    addEllipse(rect);
    fillPath();
}

void GraphicsContext::strokeEllipse(const Rect& rect) {
    beginPath();
    addEllipse(rect);
    strokePath();
}

void GraphicsContext::strokeLine(Point from, Point to) {
    beginPath();
    moveTo(from);
    lineTo(to);
    strokePath();
}

void GraphicsContext::clearRect(const Rect& rect) {
    cairo_t* cr = impl_->cr;
    // The saved state brings back the operator but not the path, which Cairo keeps outside it: a
    // path under construction is lost. The clear operator ignores the source colour and leaves
    // transparent pixels, even in a context made opaque.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

void GraphicsContext::clip(bool evenOdd) {
    cairo_set_fill_rule(impl_->cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Cairo intersects the new clip with the current one and uses up the path. A clip can
    // therefore only shrink, until restoreGState brings back the one that was saved.
    cairo_clip(impl_->cr);
}

void GraphicsContext::clipToRect(const Rect& rect) {
    impl_->record("clipToRect", {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
    beginPath();
    addRect(rect);
    clip();
}

void GraphicsContext::clipToRoundedRect(const Rect& rect, double cornerRadius) {
    beginPath();
    addRoundedRect(rect, cornerRadius);
    clip();
}

Rect GraphicsContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    // The extents come in the current coordinates: under a rotation this is the box around the
    // clip along the rotated axes.
    cairo_clip_extents(impl_->cr, &x0, &y0, &x1, &y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void GraphicsContext::drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                                         Point start, Point end) {
    if (colors.empty()) return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (size_t i = 0; i < colors.size(); ++i) {
        // Colours beyond the given locations are placed evenly by index: three colours without
        // locations sit at 0, 0.5 and 1. A single colour is treated apart because the division
        // would be 0 / 0.
        double offset = i < locations.size() ? locations[i]
                        : colors.size() == 1 ? 0
                                             : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
        Rgba c = colors[i].resolved(impl_->appearance);
        cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
    }
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    // Paints all of the current clip, not just the stretch between start and end: Cairo carries
    // the end colours on beyond both points. Callers clip first to limit it.
    cairo_paint_with_alpha(cr, impl_->state.alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::beginTransparencyLayer() {
    // Only the paint state is pushed here, because cairo_push_group saves Cairo's state itself.
    // Layers and saveGState share this stack, so they have to be closed in the reverse order of
    // opening.
    impl_->saved.push_back(impl_->state);
    cairo_push_group(impl_->cr);
}

void GraphicsContext::endTransparencyLayer(double alpha) {
    if (impl_->saved.empty()) return;
    // Brought back before compositing, so that an alpha set inside the layer does not affect how
    // the finished layer is painted.
    impl_->state = impl_->saved.back();
    impl_->saved.pop_back();
    cairo_pop_group_to_source(impl_->cr);
    cairo_paint_with_alpha(impl_->cr, std::clamp(alpha, 0.0, 1.0) * impl_->state.alpha);
}

Rect GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                               const TextLayout& layout) {
    impl_->record("drawText", {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}, text);
    cairo_t* cr = impl_->cr;
    PangoText laidOut(cr, text, font, layout, rect.size);
    // The clip cuts off whatever the layout lets run past the rectangle, and the save keeps that
    // clip from outlasting the call. Any path under construction is dropped.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    impl_->setSource(color);
    laidOut.draw(cr, rect.origin);
    cairo_restore(cr);
    Size used = laidOut.size();
    // The answer is the size the layout takes, cut to the rectangle because nothing outside it
    // shows; the origin is the rectangle's own whatever the alignment.
    return Rect(rect.origin, {std::min(used.width, rect.width()), std::min(used.height, rect.height())});
}

void GraphicsContext::drawText(const std::string& text, Point point, const Font& font, const Color& color) {
    impl_->record("drawText", {point.x, point.y}, text);
    cairo_t* cr = impl_->cr;
    // No size limit and no clip of its own: the text runs on from the point as far as it needs,
    // within the clip already set.
    PangoText laidOut(cr, text, font, TextLayout{}, {});
    cairo_save(cr);
    impl_->setSource(color);
    laidOut.draw(cr, point);
    cairo_restore(cr);
}

void GraphicsContext::drawLaidOutText(const TextLayoutManager& text, Point origin, double top, double bottom,
                                      const Color& color) {
    // Tested here although record tests it as well: the text of the lines would otherwise be
    // gathered on each draw before record could decline it.
    if (impl_->recording) {
        impl_->record("drawText", {origin.x, origin.y + top, text.width(), bottom - top}, text.textOfLines(top, bottom));
    }
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    impl_->setSource(color);
    text.drawLines(cr, origin, top, bottom);
    cairo_restore(cr);
}

namespace {

// Paints the picture turned upright and stretched into `rect`.
void paintImage(cairo_t* cr, const Image& shown, const Rect& rect, double alpha) {
    const Image::Bitmap& bitmap = *shown.bitmap();
    const double w = bitmap.width, h = bitmap.height;
    // Relies on the order of the enum: LeftMirrored and the values after it must be the quarter
    // turns, whose upright width is the stored height.
    const bool turned = static_cast<int>(shown.orientation()) >= static_cast<int>(ImageOrientation::LeftMirrored);
    const double uprightW = turned ? h : w, uprightH = turned ? w : h;

    // The surface only points at the bitmap's pixels, so it must be destroyed while the image is
    // still held. The cast meets Cairo's signature; here the surface serves only as a source.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<uint8_t*>(bitmap.pixels.data()), CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, bitmap.stride);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    // Cairo applies the latest transform first, so a pixel is turned upright, then stretched, then
    // moved to the rectangle. A stored 4×2 bitmap turned Right is 2×4 upright and fills a 20×40
    // rectangle at a factor of 10 both ways.
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    cairo_scale(cr, rect.size.width / uprightW, rect.size.height / uprightH);
    cairo_matrix_t upright = toCairo(uprightTransform(shown.orientation(), w, h));
    cairo_transform(cr, &upright);
    cairo_set_source_surface(cr, surface, 0, 0);
    // Samples beyond the border repeat the edge pixels, so smoothing does not blend in
    // transparency there; the clip keeps the repeated pixels inside the rectangle.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// Along one axis of a resizable image: the edges of its three parts in the picture and in the
// target. Caps that leave no middle stretch the whole; caps wider than the target shrink.
struct CapEdges {
    double source[4];
    double target[4];
};

CapEdges capEdges(double length, double lead, double trail, double origin, double extent) {
    // With both caps at zero the outer parts have no extent and paintCapped skips them, leaving
    // the middle to cover everything.
    if (lead + trail >= length) lead = trail = 0;
    // For a length of 30 with caps of 10, a target of 100 from 0 gets edges 0, 10, 90, 100. A
    // target of 10 halves the caps to edges 0, 5, 5, 10, and the middle disappears.
    const double shrink = lead + trail > extent ? extent / (lead + trail) : 1;
    return {{0, lead, length - trail, length},
            {origin, origin + lead * shrink, origin + extent - trail * shrink, origin + extent}};
}

// Paints `source` (pixels of an upright bitmap) stretched into `part`; its own edge pixels pad
// it, so no colour of the neighbouring parts bleeds in.
void paintPart(cairo_t* cr, cairo_surface_t* upright, const Rect& source, const Rect& part, double alpha) {
    cairo_surface_t* piece =
        cairo_surface_create_for_rectangle(upright, source.minX(), source.minY(), source.width(), source.height());
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, part.origin.x, part.origin.y, part.size.width, part.size.height);
    cairo_clip(cr);
    cairo_translate(cr, part.origin.x, part.origin.y);
    cairo_scale(cr, part.size.width / source.width(), part.size.height / source.height());
    cairo_set_source_surface(cr, piece, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(piece);
}

// The nine parts of a resizable image, each stretched into its place in `rect`.
void paintCapped(cairo_t* cr, const Image& shown, const Rect& rect, double alpha) {
    // Turned upright first so that the parts can be cut along the bitmap's own rows and columns.
    // The local also keeps the pixels alive for the surface made from them below.
    const Image upright = shown.normalized();
    const Image::Bitmap& bitmap = *upright.bitmap();
    const EdgeInsets caps = shown.capInsets();
    const Size picture = shown.size();
    const double scale = upright.scale();
    const CapEdges xs = capEdges(picture.width, caps.left, caps.right, rect.minX(), rect.width());
    const CapEdges ys = capEdges(picture.height, caps.top, caps.bottom, rect.minY(), rect.height());
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<uint8_t*>(bitmap.pixels.data()), CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, bitmap.stride);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Edges in points become pixels through the image's scale: a cap of 10 points in a
            // picture of scale 2 covers 20 pixels.
            const Rect source(xs.source[column] * scale, ys.source[row] * scale,
                              (xs.source[column + 1] - xs.source[column]) * scale,
                              (ys.source[row + 1] - ys.source[row]) * scale);
            const Rect part(xs.target[column], ys.target[row], xs.target[column + 1] - xs.target[column],
                            ys.target[row + 1] - ys.target[row]);
            // An empty source part would make paintPart divide by zero, and an empty target would
            // give Cairo a zero scale.
            if (!source.isEmpty() && !part.isEmpty()) paintPart(cr, surface, source, part, alpha);
        }
    }
    cairo_surface_destroy(surface);
}

}  // namespace

void GraphicsContext::drawImage(const Image& image, const Rect& rect, double alpha) {
    impl_->record("drawImage", {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
    Image shown = image.resolved(impl_->appearance);
    // The call is already in the record by now, even if nothing gets painted. An empty rectangle
    // has to stop here because the painters turn its sides into scale factors.
    if (shown.isNull() || rect.isEmpty()) return;
    // The given alpha is limited to 0…1 and then multiplied by the context's: 0.5 under
    // setAlpha(0.5) paints at 0.25.
    alpha = std::clamp(alpha, 0.0, 1.0) * impl_->state.alpha;
    if (shown.capInsets() == EdgeInsets{}) {
        paintImage(impl_->cr, shown, rect, alpha);
    } else {
        paintCapped(impl_->cr, shown, rect, alpha);
    }
}

namespace {

constexpr int kBeyondCairoLimit = 32768;

// Whole pixels for a length; a length no surface can hold (too large, infinite or not a number)
// gets one past Cairo's limit, so the surface is refused and the context draws nothing.
int pixelCount(double length) {
    // Written as a negated less-than because a comparison with a NaN is false. It has to precede
    // the cast, since converting a double that does not fit an int is undefined.
    if (!(length < kBeyondCairoLimit)) return kBeyondCairoLimit;
    // The small subtraction keeps rounding noise from adding a pixel: 100.0000000001 gives 100,
    // while 100.2 gives 101. A length of zero still gets one pixel.
    return std::max(1, static_cast<int>(std::ceil(length - 1e-9)));
}

}  // namespace

BitmapContext::BitmapContext(Size size, double scale, bool opaque) : GraphicsContext(std::make_unique<Impl>()) {
    // An unusable scale becomes 1, which also keeps ctm from dividing by zero.
    impl_->scale = scale > 0 && std::isfinite(scale) ? scale : 1;
    impl_->size = {std::max(size.width, 0.0), std::max(size.height, 0.0)};
    const int w = pixelCount(impl_->size.width * impl_->scale);
    const int h = pixelCount(impl_->size.height * impl_->scale);
    if (w < kBeyondCairoLimit && h < kBeyondCairoLimit) {
        // Drawn straight into an image's bitmap, so that the finished picture needs no copy.
        impl_->bitmap = Image::Bitmap::allocateUncleared(w, h);
        // The memory arrives with undefined contents. A transparent context needs it zeroed before
        // drawing; an opaque one is painted white below instead, so clearing it too would be
        // wasted work.
        if (!opaque) std::fill(impl_->bitmap->pixels.begin(), impl_->bitmap->pixels.end(), uint8_t{0});
        impl_->surface = cairo_image_surface_create_for_data(impl_->bitmap->pixels.data(), CAIRO_FORMAT_ARGB32, w, h,
                                                             impl_->bitmap->stride);
    } else {
        // Cairo answers an oversized request with a surface in an error state, not with null, so
        // the calls that follow need no test. bitmap stays null, which takeImage checks.
        impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);  // refused: draws nothing
    }
    impl_->cr = cairo_create(impl_->surface);
    // From here on drawing is in points: at scale 2, a width of 10 covers 20 pixels.
    cairo_scale(impl_->cr, impl_->scale, impl_->scale);
    if (opaque) {
        cairo_set_source_rgb(impl_->cr, 1, 1, 1);
        cairo_paint(impl_->cr);
    }
}

BitmapContext::~BitmapContext() = default;

Image BitmapContext::image() const {
    if (impl_->handedOver) return {};  // the pixels are the image's, which may be gone
    cairo_surface_t* surface = impl_->surface;
    // Drawing Cairo may still hold back has to reach the pixels before they are read.
    cairo_surface_flush(surface);
    return Image::fromARGB32(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                             cairo_image_surface_get_stride(surface), cairo_image_surface_get_data(surface), impl_->scale);
}

Image BitmapContext::takeImage() {
    // No bitmap means either that the surface was refused or that the pixels were taken earlier;
    // in the second case image() gives an empty image, so taking twice is harmless.
    if (!impl_->bitmap) return image();
    cairo_surface_flush(impl_->surface);
    // Finished, the surface refuses any later drawing: the pixels are the image's alone.
    cairo_surface_finish(impl_->surface);
    // Makes image() and pngData() stop reading the surface, whose memory now belongs to an image
    // that may be freed at any time.
    impl_->handedOver = true;
    return Image::fromBitmap(std::move(impl_->bitmap), impl_->scale);
}

Bytes BitmapContext::pngData() const { return image().pngData(); }

}  // namespace pf
