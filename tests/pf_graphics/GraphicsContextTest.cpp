/*
 * Draws small pictures into bitmap contexts and checks single pixels, and measures text with fonts
 * whose results are compared with each other or with the line height. Drawing coordinates are in
 * points while pixelAt takes pixels, so at scale 2 each expected position is doubled. A picture is
 * read either through image(), a snapshot that leaves the context usable, or through takeImage(),
 * after which the context has no picture left. Several tests feed sizes, scales or dash patterns
 * that cannot be drawn and expect a null image or a plain fallback.
 */
#include "platform/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using pf::BitmapContext;
using pf::Color;
using pf::Image;

// Allows each channel to be off by 3, which absorbs rounding in blending. Alpha is compared too,
// so an untouched pixel of a transparent context is matched as 0, 0, 0, 0.
bool isColor(Image::Pixel p, int r, int g, int b, int a = 255) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b) && close(p.a, a);
}

TEST(GraphicsContext, FillsStrokesAndClipsInPointsAtTheContextScale) {
    BitmapContext context({20, 10}, 2);
    context.setFillColor(Color(1, 0, 0));
    // At scale 2 this covers pixel columns 4 to 15 and rows 4 to 11, so the checks at (4, 4) and
    // (15, 11) hit its opposite corners and column 17 is just outside.
    context.fillRect({2, 2, 6, 4});
    context.saveGState();
    // Points 10 to 15 become pixel columns 20 to 29, and the checks at 21 and 29 sit near the two
    // edges. The clip belongs to the saved state, so without the restore below the green line at x
    // = 16 would be cut away.
    context.clipToRect({10, 0, 5, 10});
    context.setFillColor(Color(0, 0, 1));
    context.fillRect({0, 0, 20, 10});  // only the clipped band
    context.restoreGState();
    context.setStrokeColor(Color(0, 1, 0));
    context.setLineWidth(2);
    // A stroke is centred on its path: width 2 around x = 16 spans points 15 to 17, pixel columns
    // 30 to 33. Column 35 therefore stays empty.
    context.strokeLine({16, 0}, {16, 10});

    Image image = context.image();
    // The image keeps its size in points, 20 by 10, beside the 40 pixels of its real width.
    EXPECT_EQ(image.size(), (pf::Size{20, 10}));
    EXPECT_EQ(image.pixelWidth(), 40);
    EXPECT_TRUE(isColor(image.pixelAt(4, 4), 255, 0, 0));      // (2, 2) points
    EXPECT_TRUE(isColor(image.pixelAt(15, 11), 255, 0, 0));    // (7.5, 5.5) points
    EXPECT_TRUE(isColor(image.pixelAt(17, 4), 0, 0, 0, 0));    // right of the red rect: untouched
    EXPECT_TRUE(isColor(image.pixelAt(21, 1), 0, 0, 255));
    EXPECT_TRUE(isColor(image.pixelAt(29, 19), 0, 0, 255));
    EXPECT_TRUE(isColor(image.pixelAt(31, 5), 0, 255, 0));     // the 2-point line around x = 16
    EXPECT_TRUE(isColor(image.pixelAt(35, 5), 0, 0, 0, 0));
    // The fill colour came back with the restored state.
    context.fillRect({0, 0, 1, 1});
    EXPECT_TRUE(isColor(context.image().pixelAt(0, 0), 255, 0, 0));
}

TEST(GraphicsContext, TransformsAlphaAppearanceAndLayers) {
    BitmapContext context({40, 40}, 1, /*opaque*/ true);
    context.saveGState();
    context.translate(20, 20);
    // The rotation applies inside the earlier translation: the local point (10, 0) turns to (0,
    // 10) and then moves to (20, 30). The 10 by 2 rectangle ends up in columns 18 to 19 and rows
    // 20 to 29.
    context.rotate(std::numbers::pi / 2);  // x axis now points down
    context.setFillColor(Color(0, 0, 0));
    context.fillRect({0, 0, 10, 2});
    EXPECT_NEAR(context.ctm().apply({10, 0}).y, 30, 1e-9);
    context.restoreGState();
    EXPECT_TRUE(context.ctm().isIdentity());

    // The first colour is the light variant and the second the dark one. Both setting and filling
    // happen under the dark appearance, so the square must come out blue.
    Color twoFaced(pf::Rgba{1, 0, 0, 1}, pf::Rgba{0, 0, 1, 1});
    context.setAppearance(pf::Appearance::Dark);
    context.setFillColor(twoFaced);
    context.fillRect({0, 0, 5, 5});

    context.setAppearance(pf::Appearance::Light);
    // The layer is composed at full strength first and blended once at 0.5 when it ends. Halving
    // each shape separately would let red show through the green overlap.
    context.beginTransparencyLayer();
    context.setFillColor(Color(1, 0, 0));
    context.fillRect({30, 30, 10, 10});
    context.setFillColor(Color(0, 1, 0));
    context.fillRect({35, 30, 5, 10});  // overlaps inside the layer: no red shows through
    context.endTransparencyLayer(0.5);

    Image image = context.image();
    EXPECT_TRUE(isColor(image.pixelAt(19, 25), 0, 0, 0));        // rotated rect runs down from (20, 20)
    EXPECT_TRUE(isColor(image.pixelAt(25, 21), 255, 255, 255));  // not to the right
    EXPECT_TRUE(isColor(image.pixelAt(2, 2), 0, 0, 255));        // dark variant
    EXPECT_TRUE(isColor(image.pixelAt(32, 35), 255, 128, 128));  // half red over white
    EXPECT_TRUE(isColor(image.pixelAt(37, 35), 128, 255, 128));  // half green, no red
}

TEST(GraphicsContext, RoundedRectsEllipsesAndGradients) {
    BitmapContext context({40, 20}, 1);
    context.setFillColor(Color(0, 0, 0));
    context.beginPath();
    // The centre of pixel (0, 0) is about 10.6 from the corner's arc centre at (8, 8), more than
    // the radius of 8, so it stays empty.
    context.addRoundedRect({0, 0, 20, 20}, 8);
    context.fillPath();
    context.saveGState();
    // Confines the gradient to the right half, so it cannot touch the rounded rectangle.
    context.clipToRect({20, 0, 20, 20});
    // With no locations given the colours are spread evenly between the two points, so x = 30 is
    // halfway and its red is about 128.
    context.drawLinearGradient({Color(1, 0, 0), Color(0, 0, 1)}, {}, {20, 0}, {40, 0});
    context.restoreGState();

    Image image = context.image();
    EXPECT_EQ(image.pixelAt(0, 0).a, 0);    // cut corner
    EXPECT_EQ(image.pixelAt(10, 10).a, 255);
    EXPECT_GT(image.pixelAt(20, 10).r, 240);
    EXPECT_GT(image.pixelAt(39, 10).b, 240);
    EXPECT_NEAR(image.pixelAt(30, 10).r, 128, 8);

    BitmapContext ellipse({20, 10}, 1);
    ellipse.setFillColor(Color(0, 0, 0));
    ellipse.fillEllipse({0, 0, 20, 10});
    EXPECT_EQ(ellipse.image().pixelAt(10, 5).a, 255);
    EXPECT_EQ(ellipse.image().pixelAt(0, 0).a, 0);
}

TEST(Font, MetricsAreStableAndTextWrapsWithinTheWidth) {
    pf::Font font = pf::Font::systemFont(17);
    double line = font.lineHeight();
    EXPECT_GT(line, 17);
    EXPECT_LT(line, 24);
    // The descender is negative, so subtracting it adds the depth below the baseline to the height
    // above it.
    EXPECT_NEAR(font.ascender() - font.descender(), line, 1.5);
    EXPECT_EQ(font.sizeOfText("Hello"), font.sizeOfText("Hello"));
    EXPECT_EQ(font.sizeOfText(""), (pf::Size{0, 0}));
    EXPECT_GT(font.sizeOfText("Hello world").width, font.sizeOfText("Hello").width);
    EXPECT_GT(pf::Font::boldSystemFont(17).sizeOfText("Hello").width, font.sizeOfText("Hello").width);
    EXPECT_NEAR(font.sizeOfText("a\nb").height, 2 * line, 0.5);

    const std::string text = "The quick brown fox jumps over the lazy dog";
    // A height of 0 sets no limit: the text wraps to as many lines as the width of 100 needs.
    pf::Rect wrapped = font.boundingRect(text, {100, 0});
    EXPECT_LE(wrapped.size.width, 100);
    // The line count is recovered by rounding, then multiplied back, which shows that the height
    // is a whole number of lines.
    int lines = static_cast<int>(std::lround(wrapped.size.height / line));
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(wrapped.size.height, lines * line, 0.5);

    pf::TextLayout two;
    two.numberOfLines = 2;
    EXPECT_NEAR(font.boundingRect(text, {100, 0}, two).size.height, 2 * line, 0.5);
    // Truncation changes how the last line ends, not how many lines are measured.
    two.lineBreakMode = pf::LineBreakMode::TruncateTail;
    EXPECT_NEAR(font.boundingRect(text, {100, 0}, two).size.height, 2 * line, 0.5);

    pf::Rect limited = font.boundingRect(text, {100, line * 2.5});
    EXPECT_NEAR(limited.size.height, 2 * line, 0.5);  // only whole lines that fit

    pf::TextLayout oneLine;
    // Without this option the text is measured as a single line, even though it is wider than the
    // 100 given.
    oneLine.usesLineFragmentOrigin = false;
    EXPECT_NEAR(font.boundingRect(text, {100, 0}, oneLine).size.height, line, 0.5);

    // Japanese text is measured with the CJK font, each character about one em wide.
    pf::Size japanese = font.sizeOfText("日本語");
    EXPECT_NEAR(japanese.width, 3 * 17, 3);
}

// One-line sizes are remembered per font and text: a title measured in one font must not answer
// for the same title in another.
TEST(Font, RememberedSizesAreEachFontsOwn) {
    const std::string title = "Save";
    // The other fonts each differ from the first in one respect: size, weight, slant or family. A
    // remembered size looked up without that respect would return another font's answer.
    const pf::Font fonts[] = {pf::Font::systemFont(17), pf::Font::systemFont(18), pf::Font::boldSystemFont(17),
                              pf::Font::italicSystemFont(17), pf::Font(pf::Font::kMinchoFamily, 17)};
    // The second pass asks again after every font has measured the same title, so an entry
    // overwritten by a later font would show up.
    for (int pass = 0; pass < 2; ++pass) {
        for (const pf::Font& font : fonts) {
            EXPECT_EQ(font.sizeOfText(title), font.boundingRect(title, {}).size) << font.pangoDescription() << " " << font.pointSize();
        }
    }
    EXPECT_NE(fonts[0].sizeOfText(title), fonts[1].sizeOfText(title));
}

TEST(Font, NamedFontsMapToInstalledFamilies) {
    pf::Font bold = pf::Font::fontWithName("HiraKakuProN-W6", 14);
    EXPECT_EQ(bold.familyName(), pf::Font::kJapaneseFamily);
    EXPECT_EQ(bold.weight(), pf::FontWeight::Bold);
    pf::Font italic = pf::Font::fontWithName("Helvetica-Oblique", 12);
    EXPECT_EQ(italic.familyName(), pf::Font::kSansFamily);
    EXPECT_TRUE(italic.isItalic());
    // A size of 0 is replaced by the system font size.
    EXPECT_EQ(pf::Font::fontWithName("Helvetica", 0).pointSize(), pf::Font::kSystemFontSize);
}

TEST(GraphicsContext, TextIsDrawnInsideItsRectangleOnly) {
    BitmapContext context({200, 60}, 2);
    pf::Font font = pf::Font::systemFont(20);
    pf::Rect box{10, 10, 80, 26};
    pf::Rect used = context.drawText("Wide wrapped text that overflows", box, font, Color(0, 0, 0));
    EXPECT_LE(used.size.height, box.size.height);
    Image image = context.image();
    int inside = 0, outside = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (image.pixelAt(x, y).a == 0) continue;
            // Takes the pixel's centre back to points at scale 2: column 19 gives 9.75, left of
            // the box, and column 20 gives 10.25, inside it.
            bool in = box.contains({(x + 0.5) / 2, (y + 0.5) / 2});
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);

    // One clipped line is cut at the edge, mid-word, not wrapped before the word.
    pf::TextLayout clipped;
    clipped.numberOfLines = 1;
    clipped.lineBreakMode = pf::LineBreakMode::Clip;
    BitmapContext cut({60, 30}, 1);
    cut.drawText("WWW WWWWWWWWWWWW", {0, 0, 60, 30}, font, Color(0, 0, 0), clipped);
    int inkNearEdge = 0;
    for (int y = 0; y < 30; ++y) inkNearEdge += cut.image().pixelAt(58, y).a > 0 ? 1 : 0;
    EXPECT_GT(inkNearEdge, 0);

    BitmapContext centred({100, 30}, 1);
    pf::TextLayout layout;
    layout.alignment = pf::TextAlignment::Center;
    centred.drawText("ii", {0, 0, 100, 30}, font, Color(0, 0, 0), layout);
    Image c = centred.image();
    // The bounds start beyond opposite ends of the picture, so the first inked pixel sets both.
    // Ink from column 45 to 54, for example, gives a middle of 49.5.
    int minX = 100, maxX = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if (c.pixelAt(x, y).a > 0) minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_NEAR((minX + maxX) / 2.0, 50, 3);
}

TEST(GraphicsContext, SizesNoSurfaceCanHoldGiveANullImage) {
    // The limit applies to pixels, not points: 20000 points at scale 2 make 40000 pixels, above
    // the 32767 a Cairo image surface can have on a side, though 20000 alone would fit. The other
    // cases are too large at scale 1 or not finite.
    const struct { pf::Size size; double scale; } cases[] = {
        {{1e6, 10}, 1}, {{10, 1e12}, 1}, {{NAN, 10}, 1}, {{10, INFINITY}, 2}, {{20000, 10}, 2},
    };
    for (const auto& c : cases) {
        BitmapContext context(c.size, c.scale);
        context.setFillColor(Color(1, 0, 0));
        context.fillRect({0, 0, 5, 5});  // drawing into a refused surface does nothing
        EXPECT_TRUE(context.image().isNull()) << c.size.width << " x " << c.size.height;
    }
    // A bad scale falls back to one pixel per point.
    EXPECT_EQ(BitmapContext({3, 2}, NAN).image().pixelWidth(), 3);
}

// The finished picture is handed over without a copy: what the snapshot showed, transparent (or
// white, opaque) where nothing was drawn, and out of the context's reach afterwards.
TEST(GraphicsContext, TheFinishedPictureIsHandedOverAndLaterDrawingIsIgnored) {
    for (const bool opaque : {false, true}) {
        BitmapContext context({8, 6}, 2, opaque);
        context.setFillColor(Color(1, 0, 0));
        context.fillRect({0, 0, 4, 3});
        // The snapshot has to come before takeImage, because afterwards image() is null and there
        // would be nothing to compare with.
        const Image snapshot = context.image();
        const Image taken = context.takeImage();
        ASSERT_FALSE(taken.isNull());
        EXPECT_EQ(taken.pngData(), snapshot.pngData()) << opaque;
        EXPECT_EQ(taken.pixelWidth(), 16);
        EXPECT_TRUE(isColor(taken.pixelAt(1, 1), 255, 0, 0));
        // The red rectangle covers only pixels up to column 7 and row 5, so (14, 10) shows the
        // untouched background.
        EXPECT_TRUE(opaque ? isColor(taken.pixelAt(14, 10), 255, 255, 255) : isColor(taken.pixelAt(14, 10), 0, 0, 0, 0));

        context.setFillColor(Color(0, 0, 1));
        context.fillRect({0, 0, 8, 6});
        EXPECT_TRUE(isColor(taken.pixelAt(1, 1), 255, 0, 0)) << "drawn after the hand-over";
        EXPECT_TRUE(context.image().isNull());
    }
    // A surface that was refused for its size has nothing to hand over, so taking it gives a null
    // image as well.
    EXPECT_TRUE(BitmapContext({1e6, 10}).takeImage().isNull());
}

TEST(GraphicsContext, DashPatternsThatCannotBeDrawnStrokeSolid) {
    // The first four are empty, all zero, negative or not a number. Only the last can be drawn,
    // and it proves that real patterns still give dashes.
    const std::vector<std::vector<double>> patterns = {{}, {0, 0}, {-2, 2}, {NAN}, {2, 2}};
    for (const auto& pattern : patterns) {
        BitmapContext context({20, 4}, 1);
        context.setStrokeColor(Color(1, 0, 0));
        context.setLineWidth(4);
        context.setLineDash(0, pattern);
        context.strokeLine({0, 2}, {20, 2});
        context.setFillColor(Color(0, 0, 1));
        // Cairo puts a context into a lasting error state when given an invalid dash, and later
        // drawing is then ignored. The blue rectangle shows that this did not happen.
        context.fillRect({18, 0, 2, 4});  // the context still draws afterwards
        const Image image = context.image();
        const bool dashed = pattern == std::vector<double>{2, 2};
        EXPECT_TRUE(isColor(image.pixelAt(1, 2), 255, 0, 0)) << pattern.size();
        // With {2, 2} the first dash covers columns 0 and 1 and the gap columns 2 and 3, so column
        // 3 tells a dashed line from a solid one.
        EXPECT_TRUE(dashed ? isColor(image.pixelAt(3, 2), 0, 0, 0, 0) : isColor(image.pixelAt(3, 2), 255, 0, 0));
        EXPECT_TRUE(isColor(image.pixelAt(19, 2), 0, 0, 255));
    }
}

}  // namespace
