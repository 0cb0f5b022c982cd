#include "platform/graphics/ImageShrink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using pf::Image;
using pf::ImageShrink;

// Premultiplied ARGB32 in native order, as the bitmaps keep it.
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

Image pictureOf(int width, int height, const std::vector<uint32_t>& pixels) {
    return Image::fromARGB32(width, height, width * 4, reinterpret_cast<const uint8_t*>(pixels.data()));
}

TEST(ImageShrink, EachTargetPixelIsTheAverageOfTheAreaItCovers) {
    // Two 2 × 2 blocks: black and white, then red and half-transparent red.
    const uint32_t black = argb(255, 0, 0, 0), white = argb(255, 255, 255, 255);
    const uint32_t red = argb(255, 255, 0, 0), halfRed = argb(128, 128, 0, 0);
    const Image source = pictureOf(4, 2, {black, white, red, red, white, black, halfRed, halfRed});
    const Image shrunk = ImageShrink::toPixels(source, 2, 1);
    ASSERT_EQ(shrunk.pixelWidth(), 2);
    ASSERT_EQ(shrunk.pixelHeight(), 1);
    EXPECT_EQ(shrunk.orientation(), pf::ImageOrientation::Up);
    const Image::Pixel grey = shrunk.pixelAt(0, 0);
    EXPECT_NEAR(grey.r, 128, 1);
    EXPECT_NEAR(grey.g, 128, 1);
    EXPECT_EQ(grey.a, 255);
    const Image::Pixel reddish = shrunk.pixelAt(1, 0);
    EXPECT_NEAR(reddish.a, 192, 1);  // the alpha averaged, the colour still red
    EXPECT_NEAR(reddish.r, 255, 2);
    EXPECT_EQ(reddish.g, 0);

    // A third of a pixel's width: partly covered pixels count by their share.
    const Image thirds = ImageShrink::toPixels(pictureOf(3, 1, {black, white, white}), 2, 1);
    ASSERT_FALSE(thirds.isNull());
    EXPECT_NEAR(thirds.pixelAt(0, 0).r, 85, 2);
    EXPECT_NEAR(thirds.pixelAt(1, 0).r, 255, 1);
}

TEST(ImageShrink, NothingIsMadeLargerOrFromNothing) {
    const Image source = pictureOf(2, 2, std::vector<uint32_t>(4, argb(255, 10, 20, 30)));
    EXPECT_TRUE(ImageShrink::toPixels(source, 3, 2).isNull());
    EXPECT_TRUE(ImageShrink::toPixels(source, 2, 0).isNull());
    EXPECT_TRUE(ImageShrink::toPixels(Image(), 1, 1).isNull());
    const Image same = ImageShrink::toPixels(source, 2, 2);
    ASSERT_FALSE(same.isNull());
    EXPECT_EQ(same.pixelAt(1, 1), source.pixelAt(1, 1));
}

}  // namespace
