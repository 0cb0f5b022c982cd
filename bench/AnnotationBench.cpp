// The annotation editor, each beside its anchor in the same run:
//   - the notes of 50 pages of 200 shapes each written as the notes XML and read back into page
//     records, beside libxml2 parsing and serialising the same document (goal <= 2);
//   - a page of 1,000 shapes redrawn by the drawing layer, beside Cairo stroking the same paths
//     directly (goal <= 1.5).
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "viewer/annotation/AnnotationNotesXml.h"
#include "viewer/annotation/PSCurveView.h"
#include "viewer/annotation/PSStraightLineView.h"
#include "viewer/annotation/PSStraightRectView.h"
#include "viewer/annotation/PSTextShowLayer.h"
#include "viewer/annotation/PhotoShopLayer.h"
#include "viewer/annotation/PhotoShopLayerDelegate.h"

#include "platform/graphics/GraphicsContext.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

// One size serves each record's image, the layer's frame, the bitmap canvas and the Cairo surface,
// so both sides of the redraw clear and stroke equally large pages.
constexpr pf::Size kPage{1536, 2048};

// The n-th shape of a page: lines, curves of nine points and rectangles in turn, with a text
// box every twentieth; spread over the page.
std::shared_ptr<qv::PSDrawItem> shapeNumber(int64_t n) {
    // Number 40 lands at x = 1480 % 1400 = 80 and y = 2120 % 1900 = 220. The stroked shapes reach
    // at most 120 right and 80 down from here, so they end by 1519 and 1979, inside the page.
    const double x = static_cast<double>(n * 37 % 1400), y = static_cast<double>(n * 53 % 1900);
    const pf::Color color(static_cast<double>(n % 3) / 2, 0.2, 0.8);
    if (n % 20 == 19) {
        auto text = std::make_shared<qv::PSTextShowLayer>();
        text->setText("Note " + std::to_string(n) + "\nsecond line");
        text->setTextFontSize(40);
        text->setStartPt({x, y});
        text->setCurrentSize({200, 110});
        text->setTextColor(color);
        text->setBackColor(pf::Color::white());
        return text;
    }
    std::shared_ptr<qv::PSStrokedShape> shape;
    if (n % 3 == 0) {
        auto line = std::make_shared<qv::PSStraightLineView>();
        line->setStartPoint({x, y});
        line->setEndPoint({x + 120, y + 80});
        shape = line;
    } else if (n % 3 == 1) {
        auto curve = std::make_shared<qv::PSCurveView>();
        // A zigzag from x to x + 120 in steps of 15, with every odd point offset by 30 in y.
        for (int i = 0; i < 9; ++i) curve->pointArray().push_back({x + 15 * i, y + (i % 2 ? 30 : 0)});
        shape = curve;
    } else {
        auto rect = std::make_shared<qv::PSStraightRectView>();
        // The corners go round the rectangle in order; strokeWithCairo joins each to the next, so
        // another order would draw diagonals.
        rect->getpoints() = {pf::Point{x, y}, pf::Point{x + 100, y}, pf::Point{x + 100, y + 60}, pf::Point{x, y + 60}};
        shape = rect;
    }
    shape->setDrawColor(color);
    // strokeWithCairo sets the same width of 8 once for the whole page and does not read it from
    // the shape; change both together.
    shape->setLineWidth(8);
    return shape;
}

void BM_Notes50Pages200ShapesAgainstLibxml2(benchmark::State& state) {
    const int64_t pages = qvbench::workSize(50, 5);
    std::vector<std::shared_ptr<qv::PSXMLDataObject>> records;
    for (int64_t page = 0; page < pages; ++page) {
        auto record = std::make_shared<qv::PSXMLDataObject>();
        record->setImgSize(kPage);
        // Numbering runs on across pages, so page 1 starts at shape 200, a rectangle since 200 % 3
        // is 2, and the pages differ from each other.
        for (int64_t n = 0; n < 200; ++n) record->psImageArray()->items().push_back(shapeNumber(page * 200 + n));
        records.push_back(record);
    }
    // Written once before the rounds: it is the text each client round must reproduce and the
    // input the anchor parses.
    const std::string document = qv::AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(records);
    const size_t shapes = static_cast<size_t>(pages) * 200;
    const auto client = [&] {
        const std::string xml = qv::AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(records);
        const auto back = qv::AnnotationNotesXml::recordsFromXml(xml, pages);
        size_t read = 0;
        for (const auto& record : back) read += record->psImageArray()->items().size();
        // The written XML must match byte for byte; the way back is checked by the number of
        // shapes over all pages, 10,000 for 50 pages.
        return xml == document && read == shapes;
    };
    const auto anchor = [&] {
        xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, "UTF-8", XML_PARSE_NONET);
        if (!doc) return false;
        xmlChar* text = nullptr;
        int length = 0;
        xmlDocDumpMemory(doc, &text, &length);
        // The dump is a buffer allocated by libxml2, so the caller frees it, separately from the
        // document. The length starts at 0 and stays there if nothing is dumped, which makes the
        // round fail.
        xmlFree(text);
        xmlFreeDoc(doc);
        return length > 0;
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "the notes were not written and read back whole",
                 "notes of 50 pages of 200 shapes, written and read", "libxml2 parse and serialise", figures, 2);
}
BENCHMARK(BM_Notes50Pages200ShapesAgainstLibxml2)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

// The drawing layer's surface: a page of shapes without a page image.
class ShapesPage : public qv::PhotoShopLayerDelegate {
public:
    std::shared_ptr<qv::PSShapeList> getPSImageArray() const override { return list; }
    // Returns a reference into this object, so the page must outlive its users. Nothing assigns
    // the image, so it stays as default-constructed.
    const pf::Image& getUIImageLast() const override { return image; }
    std::shared_ptr<qv::PSShapeList> list = std::make_shared<qv::PSShapeList>();
    pf::Image image;
};

// The same strokes straight into Cairo: one path per line, curve and rectangle side.
void strokeWithCairo(cairo_t* cr, const std::vector<std::shared_ptr<qv::PSDrawItem>>& items) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 8);
    for (const auto& item : items) {
        const auto* shape = dynamic_cast<const qv::PSStrokedShape*>(item.get());
        if (!shape || !shape->drawColor()) continue;
        const pf::Rgba c = shape->drawColor()->light;
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        if (const auto* line = dynamic_cast<const qv::PSStraightLineView*>(shape)) {
            cairo_move_to(cr, line->startPoint().x, line->startPoint().y);
            cairo_line_to(cr, line->endPoint().x, line->endPoint().y);
            cairo_stroke(cr);
        } else if (const auto* curve = dynamic_cast<const qv::PSCurveView*>(shape)) {
            const auto& p = curve->pointArray();
            // Needs a curve of at least one point; shapeNumber gives nine.
            cairo_move_to(cr, p[0].x, p[0].y);
            // Each point is the control of a quadratic segment that ends midway to the next point.
            // Nine points give eight segments, the last ending at the midpoint of the last two
            // points, x + 112.5.
            for (size_t i = 0; i + 1 < p.size(); ++i) {
                double x0 = 0, y0 = 0;
                cairo_get_current_point(cr, &x0, &y0);
                const pf::Point end{(p[i].x + p[i + 1].x) / 2, (p[i].y + p[i + 1].y) / 2};
                // Cairo has only cubic curves, so the quadratic's control is turned into two, each
                // two thirds of the way from an end towards it. For i = 1 the x offsets run from
                // 7.5 to 22.5 around 15, giving controls at 12.5 and 17.5.
                cairo_curve_to(cr, x0 + 2.0 / 3 * (p[i].x - x0), y0 + 2.0 / 3 * (p[i].y - y0),
                               end.x + 2.0 / 3 * (p[i].x - end.x), end.y + 2.0 / 3 * (p[i].y - end.y), end.x, end.y);
            }
            cairo_stroke(cr);
        } else if (const auto* rect = dynamic_cast<const qv::PSStraightRectView*>(shape)) {
            const auto& p = rect->getpoints();
            for (size_t i = 0; i < 4; ++i) {
                cairo_move_to(cr, p[i].x, p[i].y);
                // The remainder closes the shape: side 3 runs from corner 3 back to corner 0.
                cairo_line_to(cr, p[(i + 1) % 4].x, p[(i + 1) % 4].y);
                cairo_stroke(cr);
            }
        }
    }
}

void BM_Redraw1000ShapesAgainstCairo(benchmark::State& state) {
    const int64_t count = qvbench::workSize(1000, 100);
    auto page = std::make_shared<ShapesPage>();
    // The loop ends on the list's size, not on n, because every twentieth number is skipped. For
    // 1,000 strokes the last number used is 1051.
    for (int64_t n = 0; page->list->items().size() < static_cast<size_t>(count); ++n) {
        if (n % 20 != 19) page->list->items().push_back(shapeNumber(n));  // strokes only
    }
    auto layer = std::make_shared<qv::PhotoShopLayer>();
    layer->setFrame(pf::Rect({0, 0}, kPage));
    layer->setPsldelegate(page);
    pf::BitmapContext canvas(kPage);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kPage.width),
                                                          static_cast<int>(kPage.height));
    cairo_t* cr = cairo_create(surface);
    const auto client = [&] {
        // Clearing first keeps the strokes of earlier rounds from piling up, and marking the layer
        // makes the display call draw again.
        canvas.clearRect(pf::Rect({0, 0}, kPage));
        layer->setNeedsDisplay();
        return layer->displayIfNeeded(canvas).has_value();
    };
    const auto anchor = [&] {
        // The clear operator is confined to this save and restore; left in force, it would make
        // the strokes erase instead of paint.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        strokeWithCairo(cr, page->list->items());
        // A Cairo context keeps its first error, so one test at the end covers every call before
        // it.
        return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    // The anchor draws through this context, so it is released only after the rounds are over.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    reportOrSkip(state, done, "the page of shapes was not drawn",
                 "a page of 1,000 shapes redrawn", "Cairo strokes", figures, 1.5);
}
BENCHMARK(BM_Redraw1000ShapesAgainstCairo)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
