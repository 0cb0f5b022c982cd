#include "platform/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

namespace {

using pf::BitmapContext;
using pf::DrawingOperation;

TEST(DrawingRecord, KeepsTheCallsInOrderOnlyWhileRecording) {
    BitmapContext context({40, 40});
    context.translate(1, 1);  // before recording: not kept
    context.setRecording(true);
    context.saveGState();
    context.translate(5, 6);
    context.scaleBy(2, 2);
    context.rotate(0.5);
    context.setStrokeColor(pf::Color(1, 0, 0, 0.5));
    context.setLineWidth(8);
    context.setLineCap(pf::LineCap::Round);
    context.beginPath();
    context.moveTo({1, 2});
    context.quadCurveTo({3, 4}, {5, 6});
    context.addArc({10, 10}, 4, 0, 7);
    context.strokePath();
    context.restoreGState();
    context.drawText("Ag", pf::Point{2, 3}, pf::Font::systemFont(10), pf::Color::black());
    context.setRecording(false);
    context.fillRect({0, 0, 1, 1});  // after recording: not kept

    const std::vector<DrawingOperation> expected{
        {"saveGState", {}, ""},
        {"translate", {5, 6}, ""},
        {"scaleBy", {2, 2}, ""},
        {"rotate", {0.5}, ""},
        {"setStrokeColor", {1, 0, 0, 0.5}, ""},
        {"setLineWidth", {8}, ""},
        {"setLineCap", {static_cast<double>(pf::LineCap::Round)}, ""},
        {"beginPath", {}, ""},
        {"moveTo", {1, 2}, ""},
        // One quadratic curve, not the cubic curve Cairo is given for it.
        {"quadCurveTo", {3, 4, 5, 6}, ""},
        {"addArc", {10, 10, 4, 0, 7, 0}, ""},
        {"strokePath", {}, ""},
        {"restoreGState", {}, ""},
        {"drawText", {2, 3}, "Ag"},
    };
    EXPECT_EQ(context.recordedOperations(), expected);

    context.setRecording(true);  // a new record starts empty
    EXPECT_TRUE(context.recordedOperations().empty());
}

TEST(DrawingRecord, QuadraticCurvePassesThroughItsEndPoint) {
    BitmapContext context({30, 30});
    context.setStrokeColor(pf::Color::black());
    context.setLineWidth(2);
    context.beginPath();
    context.moveTo({2, 2});
    context.quadCurveTo({28, 2}, {28, 28});
    context.strokePath();
    const pf::Image image = context.image();
    EXPECT_GT(image.pixelAt(27, 27).a, 128);  // the end of the curve
    EXPECT_GT(image.pixelAt(21, 8).a, 128);   // the curve's middle, at (21.5, 8.5)
    EXPECT_EQ(image.pixelAt(27, 3).a, 0);     // the control point lies off the curve
}

TEST(MinchoFont, TheMinchoNameHasTheSerifFaceWithItsOwnFixedMetrics) {
    const pf::Font mincho = pf::Font::fontWithName("HiraMinProN-W3", 20);
    const pf::Font gothic = pf::Font::fontWithName("HiraKakuProN-W3", 20);
    EXPECT_EQ(mincho.familyName(), pf::Font::kMinchoFamily);
    EXPECT_EQ(gothic.familyName(), pf::Font::kJapaneseFamily);
    EXPECT_EQ(mincho.weight(), pf::FontWeight::Regular);
    // The installed face's metrics without hinting: the same on every machine.
    EXPECT_DOUBLE_EQ(mincho.ascender(), 23.01953125);
    EXPECT_DOUBLE_EQ(mincho.lineHeight(), 28.7392578125);
    EXPECT_DOUBLE_EQ(mincho.sizeOfText("文字").width, 40);
    EXPECT_NE(mincho.sizeOfText("Annotation").width, gothic.sizeOfText("Annotation").width);
}

TEST(MinchoFont, ASizeBeyondTheLayoutsRangeIsTakenAtTheLargestSize) {
    // A size from damaged input: the layout's fixed-point sizes would overflow and measure wrong.
    const pf::Font huge = pf::Font::systemFont(2e9);
    EXPECT_EQ(huge.pointSize(), pf::Font::kMaximumPointSize);
    EXPECT_GT(huge.ascender(), 0);
}

}  // namespace
