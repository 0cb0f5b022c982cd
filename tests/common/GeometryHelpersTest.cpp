/*
 * Checks helpers that fit, centre and trim rectangles, and others that draw, scale, crop and save
 * images. The geometry is tested as a table of finished results against expected ones. The image
 * tests draw single-colour pictures and read back pixels on both sides of an edge, which shows
 * where a drawing begins and stops. The file test writes into a temporary folder and counts what
 * is left there.
 */
#include "common/GeometryHelpers.h"

#include "platform/graphics/GraphicsContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace {

using pf::Point;
using pf::Rect;
using pf::Size;

TEST(GeometryHelpers, FittingAndCentring) {
    struct Case {
        const char* name;
        Rect actual;
        Rect expected;
    };
    const Rect square(0, 0, 100, 100);
    // Fitting takes the smaller of the two ratios and centres the result: 10 by 5 in a 100 by 100
    // square at (10, 10) grows tenfold to 100 by 50, with y = 10 + 50 / 2 = 35. The variant
    // without enlarging keeps a small size as it is. Zoom divides the view by the scale, 160 by
    // 240, and centres that on the point, giving (20, -20). The content frame ignores the old
    // origin: 640 is wider than 320, so x is 0, and y is (480 - 200) / 2 = 140.
    const Case cases[] = {
        {"aspect fit wide", qv::aspectFitRectInRect({200, 100}, square), Rect(0, 25, 100, 50)},
        {"aspect fit tall", qv::aspectFitRectInRect({50, 100}, square), Rect(25, 0, 50, 100)},
        {"aspect fit enlarges", qv::aspectFitRectInRect({10, 5}, Rect(10, 10, 100, 100)), Rect(10, 35, 100, 50)},
        {"aspect fit zero side", qv::aspectFitRectInRect({0, 100}, square), Rect()},
        {"fit small", qv::fitRectWithoutEnlarging({50, 40}, square), Rect(25, 30, 50, 40)},
        {"fit large", qv::fitRectWithoutEnlarging({200, 100}, square), Rect(0, 25, 100, 50)},
        {"fit exact", qv::fitRectWithoutEnlarging({100, 100}, square), Rect(0, 0, 100, 100)},
        {"fit keeps origin", qv::fitRectWithoutEnlarging({100, 40}, Rect(5, 5, 100, 100)), Rect(5, 35, 100, 40)},
        {"centre larger", qv::centerSizeInRect({200, 100}, square), Rect(-50, 0, 200, 100)},
        {"zoom", qv::zoomRectForScale({320, 480}, 2, {100, 100}), Rect(20, -20, 160, 240)},
        {"content frame", qv::centeredContentFrame({320, 480}, Rect(7, 9, 640, 200)), Rect(0, 140, 640, 200)},
        {"inset left", qv::rectInsetLeft(Rect(10, 10, 100, 50), 20), Rect(30, 10, 80, 50)},
        {"inset top", qv::rectInsetTop(Rect(10, 10, 100, 50), 20), Rect(10, 30, 100, 30)},
        {"with x", qv::rectWithX(Rect(1, 2, 3, 4), 9), Rect(9, 2, 3, 4)},
        {"with y", qv::rectWithY(Rect(1, 2, 3, 4), 9), Rect(1, 9, 3, 4)},
        {"with width", qv::rectWithWidth(Rect(1, 2, 3, 4), 9), Rect(1, 2, 9, 4)},
        {"with height", qv::rectWithHeight(Rect(1, 2, 3, 4), 9), Rect(1, 2, 3, 9)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;

    EXPECT_EQ(qv::aspectFitSize({200, 100}, {100, 100}), (Size{100, 50}));
    EXPECT_EQ(qv::aspectFitSize({0, 10}, {100, 100}), (Size{0, 0}));
    EXPECT_EQ(qv::rectCenterPoint(Rect(10, 20, 30, 40)), (Point{25, 40}));
    EXPECT_EQ(qv::midPoint({0, 0}, {4, -6}), (Point{2, -3}));
    EXPECT_EQ(qv::pointDistance({0, 0}, {3, 4}), 5);
    // The comparison is exact, so the expected root is also taken in single precision and then
    // widened; a double root would differ in its last digits.
    EXPECT_EQ(qv::pointDistance({0, 0}, {1, 1}), static_cast<double>(std::sqrt(2.0f)));  // single precision
}

TEST(GeometryHelpers, TakeAnyFromSetAndFreeMemory) {
    std::set<std::shared_ptr<int>> views;
    EXPECT_EQ(qv::takeAnyFromSet(views), nullptr);
    auto view = std::make_shared<int>(7);
    views.insert(view);
    // Taking removes the element as well, so the set is empty afterwards. An empty set gives null.
    EXPECT_EQ(qv::takeAnyFromSet(views), view);
    EXPECT_TRUE(views.empty());
    EXPECT_GT(qv::freeMemoryBytes(), 0u);
}

// The size is in points and the scale sets the pixels: 10 by 10 at scale 2 is a bitmap of 20 by 20
// pixels.
pf::Image solid(Size size, pf::Color color, double scale = 1) {
    pf::BitmapContext context(size, scale);
    context.setFillColor(color);
    context.fillRect(Rect({0, 0}, size));
    return context.image();
}

TEST(GeometryHelpers, OverlayResizeAndCrop) {
    pf::Image base = solid({100, 60}, pf::Color(1, 0, 0));
    pf::Image badge = solid({10, 10}, pf::Color(0, 0, 1));
    // The rectangle is in fractions of the base: on 100 by 60 it starts at (50, 30) and reaches
    // the far corner. Pixel (49, 29) is the last one still red.
    pf::Image relative = qv::overlayImageRelative(badge, base, Rect(0.5, 0.5, 0.5, 0.5));
    ASSERT_EQ(relative.size(), (Size{100, 60}));
    EXPECT_EQ(relative.pixelAt(49, 29).r, 255);
    EXPECT_EQ(relative.pixelAt(50, 30).b, 255);
    EXPECT_EQ(relative.pixelAt(99, 59).b, 255);
    // Here the rectangle is absolute, and the 10 by 10 badge is stretched to fill all 20 by 20.
    pf::Image placed = qv::overlayImageAt(badge, base, Rect(0, 0, 20, 20));
    EXPECT_EQ(placed.pixelAt(19, 19).b, 255);
    EXPECT_EQ(placed.pixelAt(20, 20).r, 255);
    // A missing overlay leaves the base as it was, while a missing base gives a null image.
    EXPECT_EQ(qv::overlayImageAt(pf::Image(), base, Rect(0, 0, 20, 20)).pixelAt(5, 5).r, 255);
    EXPECT_TRUE(qv::overlayImageAt(badge, pf::Image(), Rect(0, 0, 20, 20)).isNull());

    // One pixel per point, stretched whatever the proportions.
    pf::Image resized = qv::resizeImage(solid({10, 10}, pf::Color(0, 1, 0), 2), {30, 5});
    EXPECT_EQ(resized.pixelWidth(), 30);
    EXPECT_EQ(resized.pixelHeight(), 5);
    EXPECT_EQ(resized.pixelAt(29, 4).g, 255);
    EXPECT_EQ(qv::resizeImage(pf::Image(), {4, 4}).pixelAt(1, 1).a, 0);

    // The bitmap is 20 pixels wide and the rectangle asks for 15 to 25, so 5 columns remain. A
    // rectangle wholly outside gives a null image.
    pf::Image cropped = qv::cropImage(solid({10, 10}, pf::Color(0, 1, 0), 2), Rect(15, 0, 10, 4));
    EXPECT_EQ(cropped.pixelWidth(), 5);  // counted in pixels, clipped to the bitmap
    EXPECT_EQ(cropped.scale(), 1);
    EXPECT_TRUE(qv::cropImage(base, Rect(200, 0, 10, 10)).isNull());
}

TEST(GeometryHelpers, WritesFilesAtomicallyAndNothingForNoImage) {
    qvtest::TempFolder folder;
    const auto dir = folder.root();
    pf::Image image = solid({8, 4}, pf::Color(0, 0, 1));
    qv::writeImagePNG(image, (dir / "a.png").string());
    qv::writeImageJPEG(image, (dir / "a.jpg").string(), 0.5);
    EXPECT_EQ(pf::Image::fromFile((dir / "a.png").string()).pixelAt(3, 3).b, 255);
    // Only the size is compared, because JPEG does not keep exact colours.
    EXPECT_EQ(pf::Image::fromFile((dir / "a.jpg").string()).size(), (Size{8, 4}));
    qv::writeImagePNG(pf::Image(), (dir / "none.png").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    // The folder is not created for the caller, and the failed write leaves nothing behind.
    qv::writeImagePNG(image, (dir / "missing-folder" / "x.png").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing-folder" / "x.png"));
    // Exactly the PNG and the JPEG: a leftover helper file from any of the four writes would raise
    // the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}

}  // namespace
