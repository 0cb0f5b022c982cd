// The premultiplied RGBA canvas over Cairo: byte order, lower-left positions, no colour space.
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/RGBABitmapContext.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

// A `width` × `height` image of one colour (components 0…1).
Image solid(int width, int height, const Color& color) {
    BitmapContext context(Size{static_cast<double>(width), static_cast<double>(height)});
    context.setFillColor(color);
    context.fillRect(Rect(0, 0, width, height));
    return context.image();
}

// Rows count from the top of the buffer. In a canvas 4 wide, x 1 of row 1 starts at byte 4 * (1 *
// 4 + 1) = 20. Nothing here checks the range, so x and row must lie inside the canvas.
std::vector<uint8_t> pixel(const std::vector<uint8_t>& bytes, int width, int x, int row) {
    const auto start = bytes.begin() + 4 * (row * width + x);
    return {start, start + 4};
}

TEST(RGBABitmapContextTest, BytesAreRedGreenBlueAlphaTopRowFirstAndPremultiplied) {
    RGBABitmapContext canvas(4, 4);
    // Premultiplying by the alpha of 0.5 gives red 0.5 * 255 = 127.5, stored as 128, and green
    // 0.25 * 255 = 63.75, stored as 64.
    canvas.drawImageAt(solid(2, 1, Color(1, 0.5, 0, 0.5)), 1, 2);  // lower-left corner at (1, 2)
    const auto bytes = canvas.rgbaBytes();
    // 4 * 4 pixels of 4 bytes, so rows carry no padding; pixel() relies on that.
    ASSERT_EQ(bytes.size(), 64u);
    // y = 2 from the bottom of 4 rows is the second row from the top.
    EXPECT_EQ(pixel(bytes, 4, 1, 1), (std::vector<uint8_t>{128, 64, 0, 128}));
    EXPECT_EQ(pixel(bytes, 4, 2, 1), (std::vector<uint8_t>{128, 64, 0, 128}));
    EXPECT_EQ(pixel(bytes, 4, 0, 1), (std::vector<uint8_t>{0, 0, 0, 0}));
    // The row the image would land in if y counted from the top.
    EXPECT_EQ(pixel(bytes, 4, 1, 2), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(RGBABitmapContextTest, ClearEmptiesAndNoColourSpaceDrawsNothing) {
    RGBABitmapContext canvas(3, 3);
    canvas.drawImageAt(solid(3, 3, Color(0, 0, 1, 1)), 0, 0);
    EXPECT_EQ(pixel(canvas.rgbaBytes(), 3, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    canvas.clear();
    EXPECT_EQ(canvas.rgbaBytes(), std::vector<uint8_t>(36, 0));

    RGBABitmapContext blind(3, 3, false);
    blind.drawImageAt(solid(3, 3, Color(0, 0, 1, 1)), 0, 0);
    EXPECT_EQ(blind.rgbaBytes(), std::vector<uint8_t>(36, 0));
}

TEST(RGBABitmapContextTest, AnImageStretchedOverTheWholeCanvas) {
    RGBABitmapContext canvas(2, 2);
    canvas.drawImageInRect(solid(1, 1, Color(0, 1, 0, 1)), Rect(0, 0, 2, 2));
    // One source pixel fills all four, with no fading towards the edges.
    EXPECT_EQ(canvas.rgbaBytes(), (std::vector<uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}));
}

}  // namespace
}  // namespace pf
