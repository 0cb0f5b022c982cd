#pragma once
// A drawing context over Cairo: paths, fills, strokes, colours, clipping, transforms, text and
// images, in points with the origin at the top left. A BitmapContext draws into a new bitmap
// at a scale and hands it out as an Image. While recording, the context also keeps a list of
// the calls made on it (state, transforms, path building, paints, text and images), so that a
// test can read what was drawn in what order.

#include "platform/graphics/Color.h"
#include "platform/graphics/DrawingOperation.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class TextLayoutManager;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class GraphicsContext {
public:
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;
    virtual ~GraphicsContext();

    // Colours are resolved for this appearance when they are set.
    Appearance appearance() const;
    void setAppearance(Appearance appearance);

    // Size of the drawing area in points, and its pixels per point.
    Size size() const;
    double scale() const;

    // State: transform, clip, colours, line style and alpha are saved and restored together.
    void saveGState();
    void restoreGState();

    void translate(double tx, double ty);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concatCTM(const AffineTransform& transform);
    AffineTransform ctm() const;  // user space to the context's points

    // Paths.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    void addRect(const Rect& rect);
    void addRoundedRect(const Rect& rect, double cornerRadius);
    void addEllipse(const Rect& rect);
    // An arc around `center`; angles in radians, 0 pointing right, growing clockwise on screen
    // (the y axis points down) unless `counterClockwise`.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool counterClockwise = false);
    void closePath();
    bool isPathEmpty() const;

    // Painting. Fill and stroke consume the current path.
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setLineDash(double phase, const std::vector<double>& lengths);  // empty: solid
    void setAlpha(double alpha);  // applied to every later paint
    void fillPath(bool evenOdd = false);
    void strokePath();
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);
    void strokeLine(Point from, Point to);
    void clearRect(const Rect& rect);  // to transparent

    // Clipping: intersects the clip with the current path (consumed), or with a rectangle.
    void clip(bool evenOdd = false);
    void clipToRect(const Rect& rect);
    void clipToRoundedRect(const Rect& rect, double cornerRadius);
    Rect clipBoundingBox() const;

    // A linear gradient across the current clip from `start` to `end`; `locations` (0…1) may be
    // empty for even spacing.
    void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start, Point end);

    // A group drawn offscreen and composited with `alpha` on end (for views with alpha).
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha = 1);

    // Text laid out in `rect` (lines from its top, wrapped within its width, cut at its height
    // unless the layout allows more lines). Returns the rectangle the text took.
    Rect drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                  const TextLayout& layout = {});
    // One line of text with its top left at `point`.
    void drawText(const std::string& text, Point point, const Font& font, const Color& color);
    // The lines `text` has laid out that cross [top, bottom) of it, with its top left at `origin`.
    void drawLaidOutText(const TextLayoutManager& text, Point origin, double top, double bottom, const Color& color);

    // The image turned upright and stretched into `rect`, its dark variant in the dark appearance.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1);

    // Recording: turning it on starts an empty record; every later call is appended until it is
    // turned off (the record stays readable).
    void setRecording(bool recording);
    bool isRecording() const;
    const std::vector<DrawingOperation>& recordedOperations() const;

    // The underlying cairo_t (for the platform's own code that draws with Cairo directly).
    void* cairoHandle() const;

protected:
    struct Impl;
    explicit GraphicsContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Draws into a new bitmap of `size` points at `scale` pixels per point; transparent unless opaque
// (then it starts white).
class BitmapContext : public GraphicsContext {
public:
    explicit BitmapContext(Size size, double scale = 1, bool opaque = false);
    ~BitmapContext() override;

    // A snapshot of the bitmap so far, at the context's scale.
    Image image() const;
    // The bitmap drawn, at the context's scale, handed over without a copy: the context draws
    // nothing more afterwards (its later drawing is ignored and its snapshots are empty).
    Image takeImage();
    // The bitmap as PNG bytes.
    Bytes pngData() const;
};

}  // namespace pf
