#include "AnnotationShapeFixtures.h"

#include "platform/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using qv::PSDrawBaseView;
using qvtest::FakeShapeSurface;
using qvtest::makeCurve;
using qvtest::makeLine;
using qvtest::makeRect;

class AnnotationShapes : public ::testing::Test {
protected:
    // A page of 600 × 600: the size proportion is 1, handles are 24 wide.
    std::shared_ptr<FakeShapeSurface> surface = std::make_shared<FakeShapeSurface>();

    template <class Shape>
    std::shared_ptr<Shape> onSurface(std::shared_ptr<Shape> shape, bool selected = true) {
        shape->setDelegate(surface);
        shape->setIsSelected(selected);
        return shape;
    }
    // A whole drag with the select tool: the hit test's status, press, steps, release.
    static void drag(PSDrawBaseView& shape, pf::Point from, const std::vector<pf::Point>& steps) {
        shape.setCurrentPressStatus(shape.getPSSelectViewPressStatus(from));
        shape.setPSSelectViewPressStatusUseStartPoint(from);
        for (size_t i = 0; i + 1 < steps.size(); ++i) shape.setPSSelectViewPressStatusUseMovePoint(steps[i]);
        shape.setPSSelectViewPressStatusUseEndPoint(steps.back());
        shape.setCurrentPressStatus(PSDrawBaseView::kNoStatus);
    }
};

TEST_F(AnnotationShapes, HitTestFindsHandlesTheMoveZoneAndMisses) {
    // Selection rectangle (100, 100, 200, 100); handle squares 24 wide about the grid points.
    auto line = onSurface(makeLine({100, 100}, {300, 200}));
    auto tiny = onSurface(makeLine({100, 100}, {110, 110}));
    auto unselected = onSurface(makeLine({100, 100}, {300, 200}), false);
    struct Case {
        const char* what;
        std::shared_ptr<qv::PSStraightLineView> shape;
        pf::Point press;
        int32_t status;
    };
    const Case cases[] = {
        {"top left", line, {100, 100}, 0},
        {"handle inside the move zone wins", line, {105, 105}, 0},
        {"top middle", line, {200, 100}, 1},
        {"top right", line, {300, 100}, 2},
        {"middle left", line, {100, 150}, 3},
        {"centre is the move zone, never handle 4", line, {200, 150}, 9},
        {"middle right", line, {300, 150}, 5},
        {"bottom left", line, {100, 200}, 6},
        {"bottom middle", line, {200, 200}, 7},
        {"bottom right", line, {300, 200}, 8},
        {"just inside the right edge", line, {311.9, 175}, 9},
        {"the right edge misses", line, {312, 175}, -1},
        {"the bottom edge misses", line, {150, 212}, -1},
        {"far away", line, {500, 500}, -1},
        {"overlapping squares: the lowest index", tiny, {105, 100}, 0},
        {"past square 0, inside square 1", tiny, {113, 95}, 1},
        {"unselected", unselected, {100, 100}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shape->getPSSelectViewPressStatus(c.press), c.status) << c.what;
}

TEST_F(AnnotationShapes, CornerDragRotatesAndScalesAboutTheOppositeCornerKeepingTheWidth) {
    // Handle 8 (bottom right) pulled to twice the distance: scaled about the top left.
    auto line = onSurface(makeLine({100, 100}, {300, 200}));
    drag(*line, {300, 200}, {{400, 250}, {500, 300}});
    EXPECT_NEAR(line->startPoint().x, 100, 1e-3);
    EXPECT_NEAR(line->startPoint().y, 100, 1e-3);
    EXPECT_NEAR(line->endPoint().x, 500, 1e-3);
    EXPECT_NEAR(line->endPoint().y, 300, 1e-3);
    EXPECT_EQ(line->lineWidth(), 8);

    // Handle 0 (top left) turned a quarter about the bottom right, same distance.
    auto turned = onSurface(makeLine({100, 100}, {300, 200}));
    drag(*turned, {100, 100}, {{400, 0}});
    EXPECT_NEAR(turned->startPoint().x, 400, 1e-2);
    EXPECT_NEAR(turned->startPoint().y, 0, 1e-2);
    EXPECT_NEAR(turned->endPoint().x, 300, 1e-2);
    EXPECT_NEAR(turned->endPoint().y, 200, 1e-2);
    EXPECT_GT(surface->redraws, 0);
}

TEST_F(AnnotationShapes, SideDragsStretchOneAxisAndMirrorPastTheFixedEdge) {
    // The top handle dragged 100 below the bottom edge: the top lands there, the bottom stays.
    auto rect = onSurface(makeRect({100, 100}, {300, 200}));
    drag(*rect, {200, 100}, {{200, 150}, {200, 300}});
    const auto& p = rect->getpoints();
    EXPECT_EQ(p[0], (pf::Point{100, 300}));
    EXPECT_EQ(p[2], (pf::Point{300, 200}));

    // A horizontal line has no height to stretch: the top handle changes nothing.
    auto flat = onSurface(makeLine({100, 100}, {300, 100}));
    drag(*flat, {200, 100}, {{200, 50}, {200, 20}});
    EXPECT_EQ(flat->startPoint(), (pf::Point{100, 100}));
    EXPECT_EQ(flat->endPoint(), (pf::Point{300, 100}));

    // The right handle dragged 100 further right: the left edge stays, the right follows.
    auto wide = onSurface(makeLine({100, 100}, {300, 200}));
    drag(*wide, {300, 150}, {{400, 150}});
    EXPECT_EQ(wide->startPoint(), (pf::Point{100, 100}));
    EXPECT_EQ(wide->endPoint(), (pf::Point{400, 200}));
}

TEST_F(AnnotationShapes, AMoveStopsAtTheInsetPageButFollowsAgainOnTheWayBack) {
    // A page of 600: the move area is inset by 15 on every side.
    auto line = onSurface(makeLine({100, 100}, {300, 200}));
    drag(*line, {200, 150}, {{590, 150}, {-50, 150}});  // both steps go further out: refused
    EXPECT_EQ(line->startPoint(), (pf::Point{100, 100}));
    drag(*line, {200, 150}, {{590, 150}, {580, 160}, {590, 170}});  // out, back in, out again
    EXPECT_EQ(line->startPoint(), (pf::Point{480, 110}));
    EXPECT_EQ(line->endPoint(), (pf::Point{680, 210}));
}

TEST_F(AnnotationShapes, ACornerDragOnASelectionOfNoSizeDoesNothing) {
    auto dot = onSurface(makeLine({100, 100}, {100, 100}));
    drag(*dot, {100, 100}, {{200, 300}, {100, 100}, {150, 150}});
    EXPECT_EQ(dot->startPoint(), (pf::Point{100, 100}));
    EXPECT_EQ(dot->endPoint(), (pf::Point{100, 100}));
    // A finger on the anchor itself leaves the scale as it was: no point collapses.
    auto line = onSurface(makeLine({100, 100}, {300, 200}));
    drag(*line, {300, 200}, {{100, 100}});
    EXPECT_EQ(line->endPoint(), (pf::Point{300, 200}));
}

TEST_F(AnnotationShapes, ValueParsers) {
    struct ColorCase {
        const char* text;
        std::optional<pf::Color> color;
    };
    const ColorCase colors[] = {
        {"255, 255,0 ,0", pf::Color(1, 0, 0, 1)},
        {"255,0,0", std::nullopt},
        {"", std::nullopt},
        {"255,0,0,0,0", std::nullopt},
        {"x,255,y,-0", pf::Color(1, 0, 0, 0)},
        {"255,300,-9,0", pf::Color(1, 0, 0, 1)},  // taken at the nearest end
        {"128,0,255,0", pf::Color(0, 1, 0, static_cast<double>(128.0f / 255.0f))},
    };
    for (const auto& c : colors) EXPECT_EQ(PSDrawBaseView::parsecolorFromXmlString(std::string(c.text)), c.color) << c.text;
    EXPECT_EQ(PSDrawBaseView::parsecolorFromXmlString(std::nullopt), std::nullopt);

    struct PointCase {
        const char* text;
        pf::Point point;
    };
    const PointCase points[] = {
        {"12.9,34", {12, 34}}, {"1234", {0, 0}}, {"-3,40", {-3, 40}}, {" 7 , 8 ", {7, 8}}, {"1,2,3", {0, 0}}, {"", {0, 0}},
    };
    for (const auto& c : points) EXPECT_EQ(PSDrawBaseView::parsePointFromXmlString(std::string(c.text)), c.point) << c.text;
    EXPECT_EQ(PSDrawBaseView::parseweightFromXmlString(std::string(" 8 ")), 8);
    EXPECT_EQ(PSDrawBaseView::parseweightFromXmlString(std::string("2.9")), 2);
    EXPECT_EQ(PSDrawBaseView::parseweightFromXmlString(std::nullopt), 0);
    EXPECT_EQ(PSDrawBaseView::parseIntegerFromXmlString("-5x"), -5);
    EXPECT_EQ(PSDrawBaseView::parseIntegerFromXmlString("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(PSDrawBaseView::parseIntegerFromXmlString("-99999999999999999999"), INT64_MIN);
}

TEST_F(AnnotationShapes, CurvesBendThroughMidpoints) {
    struct Case {
        std::vector<pf::Point> points;
        std::vector<pf::DrawingOperation> path;
    };
    const Case cases[] = {
        // Two points: a straight piece to their midpoint.
        {{{0, 0}, {10, 0}}, {{"moveTo", {0, 0}, ""}, {"quadCurveTo", {0, 0, 5, 0}, ""}}},
        // Three: bends towards the second, ends halfway between the second and the third.
        {{{0, 0}, {10, 0}, {10, 10}},
         {{"moveTo", {0, 0}, ""}, {"quadCurveTo", {0, 0, 5, 0}, ""}, {"quadCurveTo", {10, 0, 10, 5}, ""}}},
        {{{4, 4}}, {}},
    };
    for (const Case& c : cases) {
        pf::BitmapContext context({20, 20});
        context.setRecording(true);
        onSurface(makeCurve(c.points), false)->drawInContext(context);
        EXPECT_EQ(qvtest::operationsNamed(context.recordedOperations(), {"moveTo", "quadCurveTo"}), c.path);
    }
}

TEST_F(AnnotationShapes, ARectangleWithASharedXIsNotDrawnButSelectable) {
    auto rect = onSurface(makeRect({100, 100}, {100, 200}));
    pf::BitmapContext context({600, 600});
    context.setRecording(true);
    rect->drawInContext(context);
    // Only the selection marks: one filled rectangle, one stroked path of handles.
    EXPECT_EQ(qvtest::operationsNamed(context.recordedOperations(), {"strokePath"}).size(), 1u);
    EXPECT_EQ(rect->getPSSelectViewPressStatus({100, 180}), 9);

    // Drawn, it is four strokes of its own in the rectangle's colour, after the marks.
    auto drawn = onSurface(makeRect({100, 100}, {200, 200}), false);
    context.setRecording(false);
    context.setRecording(true);
    drawn->drawInContext(context);
    const auto strokes = qvtest::operationsNamed(context.recordedOperations(), {"moveTo", "lineTo", "strokePath", "setStrokeColor"});
    ASSERT_EQ(strokes.size(), 13u);
    EXPECT_EQ(strokes[0].values, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(strokes[1].values, (std::vector<double>{100, 100}));
    EXPECT_EQ(strokes[2].values, (std::vector<double>{200, 100}));
}

TEST_F(AnnotationShapes, ARotatedRectangleKeepsItsCornersInTheirSlots) {
    auto rect = onSurface(makeRect({100, 100}, {300, 200}));
    // Handle 8 to where the bottom right turns a quarter about the top left.
    drag(*rect, {300, 200}, {{0, 300}});
    const auto& p = rect->getpoints();
    const pf::Point expected[4] = {{100, 100}, {100, 300}, {0, 300}, {0, 100}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].x, expected[i].x, 1e-2) << i;
        EXPECT_NEAR(p[i].y, expected[i].y, 1e-2) << i;
    }
    std::string xml;
    rect->writeXMLString(&xml);
    EXPECT_NE(xml.find("<lefttop>100,100</lefttop><righttop>100,300</righttop><rightbottom>0,300</rightbottom>"
                       "<leftbottom>0,100</leftbottom>"),
              std::string::npos)
        << xml;
}

TEST_F(AnnotationShapes, TextBoxMeasuresItsLinesAndOnlyMoves) {
    auto box = onSurface(std::make_shared<qv::PSTextShowLayer>());
    box->setText("Notes\n\nend");
    box->setTextFontSize(20);
    box->setStartPt({50, 60});
    box->setTextColor(pf::Color::black());
    box->setBackColor(pf::Color::white());
    pf::BitmapContext context({600, 600});
    context.setRecording(true);
    box->drawInContext(context);
    const pf::Font font = pf::Font::systemFont(20);
    EXPECT_DOUBLE_EQ(box->currentSize().height, 3 * font.lineHeight());
    EXPECT_DOUBLE_EQ(box->currentSize().width, font.sizeOfText("Notes").width);
    const auto texts = qvtest::operationsNamed(context.recordedOperations(), {"drawText"});
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].values, (std::vector<double>{50, 60 + 2 * font.lineHeight()}));
    EXPECT_EQ(texts[2].text, "end");

    // Side handles and the body move it; there is no corner to rotate it by.
    EXPECT_EQ(box->getPSSelectViewPressStatus({50, 60 + box->currentSize().height / 2}), 9);
    EXPECT_EQ(box->getPSSelectViewPressStatus({45, 55}), -1);
    drag(*box, {60, 70}, {{160, 170}});
    EXPECT_EQ(box->startPt(), (pf::Point{150, 160}));

    // A box narrower than a handle is hit within a band of a handle's width about its centre.
    auto narrow = onSurface(std::make_shared<qv::PSTextShowLayer>());
    narrow->setStartPt({300, 300});
    narrow->setCurrentSize({4, 100});
    EXPECT_EQ(narrow->getPSSelectViewPressStatus({291, 390}), 9);
    EXPECT_EQ(narrow->getPSSelectViewPressStatus({289, 390}), -1);
}

}  // namespace
