/*
 * Checks pf::Image by painting small bitmaps in known colours, passing them through an operation
 * and comparing chosen pixels and sizes with values worked out by hand. Lossless paths are
 * compared exactly or nearly so, while JPEG and HEIF get a tolerance. The operations cover
 * encoding and decoding, size limits and damaged input, orientation, pooled bitmaps, resizing,
 * cropping, lookup by file name and drawing with stretchable caps. Sizes are in points, which are
 * pixels divided by the image's scale, so many expectations check both.
 */
#include "platform/graphics/BitmapPool.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include "support/HeifFixture.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using pf::Image;
using pf::ImageOrientation;

// One rectangle and its colour for paintedImage, in the context's units, which are pixels there
// because the context has scale 1.
struct Fill {
    pf::Rect rect;
    pf::Color color;
};

// A bitmap of `size` pixels with the fills painted in order.
Image paintedImage(pf::Size size, std::initializer_list<Fill> fills) {
    // Scale 1 makes one unit one pixel, so rectangles with whole-number edges fill whole pixels
    // and leave no blended borders.
    pf::BitmapContext context(size, 1);
    for (const auto& fill : fills) {
        context.setFillColor(fill.color);
        context.fillRect(fill.rect);
    }
    return context.image();
}

// A 2 × 3 bitmap: red at (0, 0), green at (1, 0), blue elsewhere.
Image cornerImage() {
    // The blue fill must come first, as it covers the whole bitmap and would hide the two marks.
    // With two marked pixels side by side, a mirrored picture can be told from a turned one.
    return paintedImage({2, 3}, {{{0, 0, 2, 3}, pf::Color(0, 0, 1)},
                                 {{0, 0, 1, 1}, pf::Color(1, 0, 0)},
                                 {{1, 0, 1, 1}, pf::Color(0, 1, 0)}});
}

// The single fill covers the whole bitmap, so a test may sample whichever pixel it likes.
Image solidImage(int w, int h, pf::Color color) {
    const pf::Size size{static_cast<double>(w), static_cast<double>(h)};
    return paintedImage(size, {{{{0, 0}, size}, color}});
}

// Compares each colour channel on its own and leaves alpha out. With the default tolerance a
// wanted 204 accepts 196 to 212, which leaves room for lossy encoding; callers pass 0 where the
// match must be exact.
bool near(Image::Pixel p, int r, int g, int b, int tolerance = 8) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

TEST(Image, PngRoundTripKeepsPixelsExactly) {
    Image original = cornerImage();
    pf::Bytes png = original.pngData();
    ASSERT_EQ(Image::detectFormat(png), pf::ImageFormat::PNG);
    // Decoding at scale 2 changes the point size, not the pixels: 2 × 3 pixels become 1 × 1.5
    // points.
    Image decoded = Image::decode(png, 2);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.pixelWidth(), 2);
    EXPECT_EQ(decoded.pixelHeight(), 3);
    EXPECT_EQ(decoded.size(), (pf::Size{1, 1.5}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(decoded.pixelAt(x, y), original.pixelAt(x, y)) << x << "," << y;
}

TEST(Image, JpegRoundTripIsCloseAndQualityChangesSize) {
    // These fractions are 204, 51 and 25.5 on a scale of 255, hence the 204, 51, 26 expected after
    // decoding.
    Image original = solidImage(32, 24, pf::Color(0.8, 0.2, 0.1));
    pf::Bytes high = original.jpegData(0.95);
    pf::Bytes low = Image(solidImage(32, 24, pf::Color(0.8, 0.2, 0.1))).jpegData(0.1);
    ASSERT_EQ(Image::detectFormat(high), pf::ImageFormat::JPEG);
    // Both encodings hold the same picture, so the quality alone accounts for the difference in
    // length.
    EXPECT_LT(low.size(), high.size());
    Image decoded = Image::decode(high);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.pixelWidth(), 32);
    EXPECT_EQ(decoded.pixelHeight(), 24);
    EXPECT_TRUE(near(decoded.pixelAt(10, 10), 204, 51, 26));
}

TEST(Image, AJpegDrawnSmallerIsShrunkWhileDecodingButNeverBelowTheLongerSideAsked) {
    const pf::Bytes jpeg = solidImage(800, 600, pf::Color(0.8, 0.2, 0.1)).jpegData(0.95);
    // The decoded sizes are halvings of 800 × 600, and the smallest whose longer side still
    // reaches the request is taken. Asking for 100 gives 100, but 101 needs the next step, 200. A
    // request of 50 stops at an eighth, the smallest step here, and 2000 gets the full picture,
    // not an enlarged one.
    const struct {
        double minimumLongerSide;
        int width, height;
    } cases[] = {{50, 100, 75}, {100, 100, 75}, {101, 200, 150}, {400, 400, 300}, {401, 800, 600}, {2000, 800, 600}};
    for (const auto& c : cases) {
        // Receives the stored size, which stays 800 × 600 however far the decoded bitmap was
        // shrunk, so a caller can still lay the picture out at its real size.
        pf::Size full;
        const Image decoded = Image::decodeAtLeast(jpeg, c.minimumLongerSide, full);
        ASSERT_FALSE(decoded.isNull()) << c.minimumLongerSide;
        EXPECT_EQ(decoded.pixelWidth(), c.width) << c.minimumLongerSide;
        EXPECT_EQ(decoded.pixelHeight(), c.height) << c.minimumLongerSide;
        EXPECT_EQ(full, (pf::Size{800, 600})) << c.minimumLongerSide;
        EXPECT_TRUE(near(decoded.pixelAt(c.width / 2, c.height / 2), 204, 51, 26)) << c.minimumLongerSide;
    }
    pf::Size full;
    // A PNG comes back whole from this call even when 50 would do; the shrinking tested above is
    // for JPEG.
    const Image png = Image::decodeAtLeast(solidImage(800, 600, pf::Color::white()).pngData(), 50, full);
    EXPECT_EQ(png.pixelWidth(), 800);
    EXPECT_EQ(full, (pf::Size{800, 600}));
    EXPECT_TRUE(Image::decodeAtLeast(pf::Bytes{1, 2, 3}, 50, full).isNull());
}

TEST(Image, CmykJpegDecodesToRgb) {
    // A 4 × 4 CMYK JPEG of pure cyan with the Adobe marker, so values are stored inverted
    // (C = 255 → 0; M = Y = K = 0 → 255), as print software writes them.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before jpeg_create_compress, because libjpeg reports
    // even creation errors through it. The standard one ends the process on a fatal error, so the
    // calls below need no checks.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes libjpeg allocate the memory itself. The final address and
    // length are only set by jpeg_finish_compress, so neither may be used before that, and the
    // caller has to free the buffer.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 4;
    cinfo.image_height = 4;
    cinfo.input_components = 4;
    // Must be set before jpeg_set_defaults, which derives the stored colour space from it; for
    // CMYK input that also turns on the Adobe marker.
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    uint8_t row[16];
    // Each pixel is four bytes in the order C, M, Y, K. One row is enough, since it is written
    // again for each of the four lines.
    for (int x = 0; x < 4; ++x) row[x * 4] = 0, row[x * 4 + 1] = 255, row[x * 4 + 2] = 255, row[x * 4 + 3] = 255;
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < 4) {
        JSAMPROW pointer = row;
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied out before the buffer is freed below.
    pf::Bytes jpeg(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);

    pf::Error error;
    Image decoded = Image::decode(jpeg, 1, &error);
    ASSERT_FALSE(decoded.isNull()) << error.message;
    // Cyan is no red with full green and blue. If the inversion were missed, the bytes would mean
    // no cyan and full black, and the pixel would come out dark.
    EXPECT_TRUE(near(decoded.pixelAt(1, 1), 0, 255, 255, 12));
}

TEST(Image, HeifDecodesWhatLibheifEncodes) {
    const auto encoded = qvtest::encodeHeif(64, 48, 20, 200, 40);
    // HEVC encoding is an optional part of libheif, so its absence skips the test and does not
    // fail it.
    if (!encoded) GTEST_SKIP() << "this libheif has no HEVC encoder, so no HEIF fixture can be made";
    const pf::Bytes& heif = *encoded;
    ASSERT_EQ(Image::detectFormat(heif), pf::ImageFormat::HEIF);
    pf::Error error;
    Image decoded = Image::decode(heif, 1, &error);
    ASSERT_FALSE(decoded.isNull()) << error.message;
    EXPECT_EQ(decoded.size(), (pf::Size{64, 48}));
    // The tolerance is twice the default, because the colours pass through lossy HEVC coding and a
    // colour space conversion.
    EXPECT_TRUE(near(decoded.pixelAt(30, 20), 20, 200, 40, 16));
}

TEST(Image, HeifBecomesJpegStraightFromTheDecoder) {
    const auto encoded = qvtest::encodeHeif(64, 48, 20, 200, 40);
    if (!encoded) GTEST_SKIP() << "this libheif has no HEVC encoder, so no HEIF fixture can be made";
    pf::Error error;
    const pf::Bytes jpeg = Image::jpegFromHeif(*encoded, 0.9, &error);
    ASSERT_FALSE(jpeg.empty()) << error.message;
    const Image back = Image::decode(jpeg);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), (pf::Size{64, 48}));
    EXPECT_TRUE(near(back.pixelAt(30, 20), 20, 200, 40, 16)) << "the colours as the decoder gave them";

    // Each refusal gets its own error object, so a code left by an earlier call cannot satisfy a
    // later check.
    pf::Error refused;
    EXPECT_TRUE(Image::jpegFromHeif(back.jpegData(0.9), 0.9, &refused).empty()) << "a JPEG is no HEIF";
    EXPECT_EQ(refused.code, Image::ErrorUnknownFormat);
    // Half of the file still starts as a HEIF, so this fails later than the JPEG did. Only the
    // presence of an error code is required, not a particular one.
    pf::Bytes damaged(encoded->begin(), encoded->begin() + static_cast<long>(encoded->size() / 2));
    pf::Error broken;
    EXPECT_TRUE(Image::jpegFromHeif(damaged, 0.9, &broken).empty());
    EXPECT_NE(broken.code, 0);
    pf::ImageLimits small;
    // The picture has 64 × 48 = 3072 pixels, well over this limit.
    small.maxPixels = 100;
    pf::Error tooLarge;
    EXPECT_TRUE(Image::jpegFromHeif(*encoded, 0.9, &tooLarge, small).empty());
    EXPECT_EQ(tooLarge.code, Image::ErrorTooLarge);
}

TEST(Image, BadInputGivesAnErrorNotACrash) {
    pf::Bytes png = cornerImage().pngData();
    pf::Bytes jpeg = solidImage(16, 16, pf::Color::white()).jpegData(0.8);
    pf::Bytes hugePng = png;  // IHDR claims 100000 × 100000
    const uint8_t hundredThousand[] = {0, 1, 0x86, 0xA0};
    // A PNG has an 8-byte signature, then a 4-byte length and the 4-byte name IHDR, so the width
    // lies at bytes 16 to 19 and the height at 20 to 23. The two copies below need all 24 bytes.
    ASSERT_GT(hugePng.size(), 23u);
    // 0x000186A0 is 100000, most significant byte first. The chunk's checksum is left as it was,
    // so the expected ErrorTooLarge also requires the size to be judged before the checksum is.
    std::copy(std::begin(hundredThousand), std::end(hundredThousand), hugePng.begin() + 16);
    std::copy(std::begin(hundredThousand), std::end(hundredThousand), hugePng.begin() + 20);
    pf::Bytes hugeJpeg = jpeg;  // SOF0 claims 60000 × 60000
    // Starts after the two-byte start marker and looks for FF C0, the baseline frame header. Its
    // height is at offset 5 and its width at offset 7, after the marker, a two-byte length and one
    // byte of precision; 0xEA60 is 60000. The loop bound keeps offset 8 inside the data.
    for (size_t i = 2; i + 8 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
            hugeJpeg[i + 5] = 0xEA, hugeJpeg[i + 6] = 0x60, hugeJpeg[i + 7] = 0xEA, hugeJpeg[i + 8] = 0x60;
            break;
        }
    // A complete file type box of 0x18 = 24 bytes with nothing after it: enough to be recognised
    // as HEIF, but with no picture to decode.
    pf::Bytes heifHeaderOnly = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};

    struct Case {
        const char* name;
        pf::Bytes data;
        int code;
    };
    // The code tells how far decoding got: ErrorUnknownFormat when no signature matches,
    // ErrorCorrupt when the format is known but the data is not whole, ErrorTooLarge when the
    // header asks for too much.
    const Case cases[] = {
        {"empty", {}, Image::ErrorUnknownFormat},
        {"garbage", {'h', 'e', 'l', 'l', 'o'}, Image::ErrorUnknownFormat},
        {"truncated png", pf::Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)), Image::ErrorCorrupt},
        {"png signature only", pf::Bytes(png.begin(), png.begin() + 8), Image::ErrorCorrupt},
        {"truncated jpeg", pf::Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)), Image::ErrorCorrupt},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF}, Image::ErrorCorrupt},
        {"oversized png header", hugePng, Image::ErrorTooLarge},
        {"oversized jpeg header", hugeJpeg, Image::ErrorTooLarge},
        {"heif without images", heifHeaderOnly, Image::ErrorCorrupt},
    };
    for (const auto& c : cases) {
        pf::Error error;
        EXPECT_TRUE(Image::decode(c.data, 1, &error).isNull()) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.domain, Image::kErrorDomain) << c.name;
    }

    pf::Error error;
    pf::ImageLimits small;
    // One byte less than the file, so the file size limit is just exceeded.
    small.maxFileBytes = png.size() - 1;
    EXPECT_TRUE(Image::decode(png, 1, &error, small).isNull());
    EXPECT_EQ(error.code, Image::ErrorTooLarge);
    // Resetting the limits first makes sure that the pixel count alone causes the next refusal.
    small = {};
    // The picture has 2 × 3 = 6 pixels, one more than allowed.
    small.maxPixels = 5;
    EXPECT_TRUE(Image::decode(png, 1, &error, small).isNull());
    EXPECT_EQ(error.code, Image::ErrorTooLarge);
}

TEST(Image, TheStoredSizeIsReadFromTheHeaderAlone) {
    const pf::Bytes png = solidImage(30, 20, pf::Color::white()).pngData();
    const pf::Bytes jpeg = solidImage(40, 10, pf::Color::white()).jpegData(0.8);
    // The 24 bytes of "png header alone" end right after the height, before the header's checksum
    // and any pixels. A signature without dimensions gives no size at all.
    const struct {
        const char* name;
        pf::Bytes data;
        std::optional<pf::Size> size;
    } cases[] = {
        {"png", png, pf::Size{30, 20}},
        {"png header alone", pf::Bytes(png.begin(), png.begin() + 24), pf::Size{30, 20}},
        {"png signature only", pf::Bytes(png.begin(), png.begin() + 8), std::nullopt},
        {"jpeg", jpeg, pf::Size{40, 10}},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF}, std::nullopt},
        {"garbage", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto size = Image::pixelSizeOf(c.data);
        // Has to stop the test on a mismatch, since the comparison below reads the expected size
        // whenever an actual one exists.
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name;
        if (size) {
            EXPECT_EQ(std::make_pair(size->width, size->height), std::make_pair(c.size->width, c.size->height)) << c.name;
        }
    }
}

TEST(Image, EachOrientationTurnsTheStoredPixelsUpright) {
    struct Case {
        ImageOrientation orientation;
        int width, height;    // upright
        int redX, redY;       // where stored (0, 0) ends up
        int greenX, greenY;   // where stored (1, 0) ends up
    };
    // Example for Right, a clockwise quarter turn of the 2 × 3 bitmap: stored (x, y) moves to (2 -
    // y, x), so red goes from (0, 0) to (2, 0) and green from (1, 0) to (2, 1). The four
    // quarter-turn cases swap width and height; the other four keep them.
    const Case cases[] = {
        {ImageOrientation::Up, 2, 3, 0, 0, 1, 0},
        {ImageOrientation::UpMirrored, 2, 3, 1, 0, 0, 0},
        {ImageOrientation::Down, 2, 3, 1, 2, 0, 2},
        {ImageOrientation::DownMirrored, 2, 3, 0, 2, 1, 2},
        {ImageOrientation::LeftMirrored, 3, 2, 0, 0, 0, 1},
        {ImageOrientation::Right, 3, 2, 2, 0, 2, 1},
        {ImageOrientation::RightMirrored, 3, 2, 2, 1, 2, 0},
        {ImageOrientation::Left, 3, 2, 0, 1, 0, 0},
    };
    Image stored = cornerImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        Image turned = stored.withOrientation(c.orientation);
        // The reported size follows the orientation at once, although the pixels are only moved by
        // normalized().
        EXPECT_EQ(turned.size(), (pf::Size{static_cast<double>(c.width), static_cast<double>(c.height)}));
        Image upright = turned.normalized();
        EXPECT_EQ(upright.orientation(), ImageOrientation::Up);
        ASSERT_EQ(upright.pixelWidth(), c.width);
        ASSERT_EQ(upright.pixelHeight(), c.height);
        // Within each group of equal dimensions, red ends in a different corner for each
        // orientation, and green confirms the direction of the neighbouring pixel.
        EXPECT_TRUE(near(upright.pixelAt(c.redX, c.redY), 255, 0, 0, 2));
        EXPECT_TRUE(near(upright.pixelAt(c.greenX, c.greenY), 0, 255, 0, 2));
        // Encoding writes the upright picture.
        Image reread = Image::decode(turned.pngData());
        // Exact equality is possible because PNG is lossless.
        EXPECT_EQ(reread.pixelAt(c.redX, c.redY), upright.pixelAt(c.redX, c.redY));
    }
}

// The order of releases matters here: a bitmap becomes free when its last image goes, and the pool
// hands out the most recently freed one first. Each step therefore arranges who still holds the
// first bitmap before asking for another.
TEST(Image, APoolsWriterFillsTheBitmapInPlaceAndItsMemoryServesAgainOnceNoImageHoldsIt) {
    auto pool = pf::BitmapPool::make(2);
    // Red rows then blue rows, each row written at the stride the pool hands out.
    const auto rows = [](uint32_t top, uint32_t bottom) {
        // The returned writer fills three pixels in each of two rows. It finds the rows by the
        // stride it is given, which may exceed 3 × 4 bytes, and returns true to say that the
        // bitmap is complete.
        return [top, bottom](uint8_t* pixels, int bytesPerRow) {
            EXPECT_GE(bytesPerRow, 3 * 4);
            for (int y = 0; y < 2; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * bytesPerRow);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
                std::fill_n(row, 3, y == 0 ? top : bottom);
            }
            return true;
        };
    };
    Image first = pool->written(3, 2, rows(0xFFFF0000U, 0xFF0000FFU));
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(near(first.pixelAt(2, 0), 255, 0, 0, 0));
    EXPECT_TRUE(near(first.pixelAt(0, 1), 0, 0, 255, 0));
    // Kept only to compare addresses later; it does not hold the bitmap.
    const uint8_t* memory = first.bitmapData();

    Image second = pool->written(3, 2, rows(0xFF00FF00U, 0xFF00FF00U));
    EXPECT_NE(second.bitmapData(), memory) << "a bitmap an image holds is never written again";
    EXPECT_TRUE(near(first.pixelAt(2, 0), 255, 0, 0, 0));
    Image copy = first;
    // The copy shares the bitmap, so dropping one of the two images must not free it.
    first = Image();
    EXPECT_NE(pool->written(3, 2, rows(0xFF00FF00U, 0xFF00FF00U)).bitmapData(), memory) << "a copy still holds it";
    // This drops the last holder. The temporary image of the previous check gave its bitmap back
    // earlier, so the first bitmap is now the latest one freed and is expected next.
    copy = Image();
    Image reused = pool->written(3, 2, rows(0xFF0000FFU, 0xFF0000FFU));
    EXPECT_EQ(reused.bitmapData(), memory) << "the last bitmap let go serves first";
    EXPECT_TRUE(near(reused.pixelAt(2, 0), 0, 0, 255, 0));
    EXPECT_EQ(pool->written(3, 4, rows(0xFF00FF00U, 0xFF00FF00U)).pixelHeight(), 4) << "another size, another bitmap";
    EXPECT_TRUE(pool->written(3, 2, [](uint8_t*, int) { return false; }).isNull()) << "a writer that failed";
    // A width of zero is refused even though this writer would report success.
    EXPECT_TRUE(pool->written(0, 2, [](uint8_t*, int) { return true; }).isNull());
    // An image outlives its pool.
    pool.reset();
    // The bitmap still holds its green pixels after the pool is gone, so its memory belongs to the
    // image as long as the image lives.
    EXPECT_TRUE(near(second.pixelAt(1, 1), 0, 255, 0, 0));
}

TEST(Image, ResizeOverlayAndCrop) {
    // At scale 2 the 40 × 20 pixels measure 20 × 10 points.
    Image image = solidImage(40, 20, pf::Color(1, 0, 0)).withScale(2);
    // The new size is in points and the scale is kept, so the bitmap becomes 20 × 60 pixels and
    // its last pixel is (19, 59).
    Image resized = image.resized({10, 30});
    EXPECT_EQ(resized.size(), (pf::Size{10, 30}));
    EXPECT_EQ(resized.pixelWidth(), 20);
    EXPECT_TRUE(near(resized.pixelAt(19, 59), 255, 0, 0, 2));

    // The rectangle is in points of the base: {15, 5, 5, 5} covers pixels 30 to 39 across and 10
    // to 19 down. Pixel (29, 9) lies just outside it and (30, 10) is the first one inside.
    Image badged = image.overlaid(solidImage(2, 2, pf::Color(0, 0, 1)), {15, 5, 5, 5});
    EXPECT_EQ(badged.pixelWidth(), 40);  // keeps the base's pixels
    EXPECT_TRUE(near(badged.pixelAt(29, 9), 255, 0, 0, 2));
    EXPECT_TRUE(near(badged.pixelAt(30, 10), 0, 0, 255, 2));
    EXPECT_TRUE(Image().overlaid(image, {0, 0, 1, 1}).isNull());

    // Cropping works on stored pixels and ignores orientation and scale. Of the 2 × 3 bitmap, a
    // crop from x = 1 leaves one column of three pixels with the stored green one on top; on the
    // upright 3 × 2 picture it would be two columns wide.
    Image crop = cornerImage().withOrientation(ImageOrientation::Right).withScale(3).cropped({1, 0, 5, 5});
    EXPECT_EQ(crop.scale(), 1);
    EXPECT_EQ(crop.orientation(), ImageOrientation::Up);
    EXPECT_EQ(crop.size(), (pf::Size{1, 3}));  // clipped to the bitmap
    EXPECT_TRUE(near(crop.pixelAt(0, 0), 0, 255, 0, 0));
    // The rectangle lies wholly outside the bitmap, so nothing is left after clipping.
    EXPECT_TRUE(cornerImage().cropped({5, 5, 2, 2}).isNull());
    EXPECT_TRUE(Image().cropped({0, 0, 1, 1}).isNull());
    EXPECT_TRUE(Image().pngData().empty());
}

TEST(Image, NamedImagesComeWithScaleAndDarkVariant) {
    qvtest::TempFolder folder;
    const auto dir = folder.root();
    auto write = [&](const std::string& name, const Image& image) { folder.write(name, image.pngData()); };
    // Eight pixels at @2x make 4 points. The "_dark" part goes before the scale suffix, and the
    // two files are paired by that name.
    write("icon@2x.png", solidImage(8, 8, pf::Color(1, 0, 0)));
    write("icon_dark@2x.png", solidImage(8, 8, pf::Color(0, 0, 1)));
    write("plain.png", solidImage(3, 3, pf::Color(0, 1, 0)));
    write("backdrop-812h@3x.png", solidImage(6, 9, pf::Color(0, 1, 0)));
    write("backdrop-812h_dark@3x.png", solidImage(6, 9, pf::Color(0, 0, 1)));

    Image icon = Image::named("icon", dir.string());
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), (pf::Size{4, 4}));
    EXPECT_TRUE(icon.hasDarkVariant());
    EXPECT_TRUE(near(icon.resolved(pf::Appearance::Dark).pixelAt(0, 0), 0, 0, 255, 0));

    // The context's appearance picks the variant at drawing time; the caller passes the same image
    // for light and dark.
    pf::BitmapContext dark({4, 4}, 1);
    dark.setAppearance(pf::Appearance::Dark);
    dark.drawImage(icon, {0, 0, 4, 4});
    EXPECT_TRUE(near(dark.image().pixelAt(2, 2), 0, 0, 255, 2));

    Image plain = Image::named("plain.png", dir.string());
    EXPECT_FALSE(plain.hasDarkVariant());
    EXPECT_EQ(plain.size(), (pf::Size{3, 3}));
    // A name that states its scale is shown at that scale.
    for (const char* name : {"backdrop-812h@3x.png", "backdrop-812h@3x", "backdrop-812h"}) {
        SCOPED_TRACE(name);
        Image backdrop = Image::named(name, dir.string());
        EXPECT_EQ(backdrop.size(), (pf::Size{2, 3}));
        EXPECT_TRUE(backdrop.hasDarkVariant());
    }
    EXPECT_TRUE(Image::named("plain@2x.png", dir.string()).isNull());
    EXPECT_TRUE(Image::named("plain.jpg", dir.string()).isNull());
    EXPECT_TRUE(Image::named("missing", dir.string()).isNull());
    EXPECT_TRUE(Image::named("../plain", dir.string()).isNull());
    std::filesystem::remove_all(dir);
}

// Columns 0–1 red, 2 green, 3–4 blue, 5 rows high.
Image bandedImage() {
    return paintedImage({5, 5}, {{{0, 0, 2, 5}, pf::Color(1, 0, 0)},
                                 {{2, 0, 1, 5}, pf::Color(0, 1, 0)},
                                 {{3, 0, 2, 5}, pf::Color(0, 0, 1)}});
}

TEST(Image, ResizableImagesStretchOnlyBetweenTheirCaps) {
    const Image banded = bandedImage();
    // The light bitmap is plain white, so the red and blue checks only pass if the dark variant is
    // drawn, and the green ones only if it also gets the caps set on the image as a whole.
    const Image dark = solidImage(5, 5, pf::Color(1, 1, 1)).withDarkVariant(banded);
    struct Case {
        const char* name;
        Image image;
        pf::Appearance appearance;
        bool capped;
    };
    // Insets of 2 and 2 leave the single green column to stretch. A left cap of 2 does the same,
    // since one column stretches and the remaining 2 form the right cap. Insets of 3 and 3 need 6
    // columns where there are 5, so the image is stretched whole.
    const Case cases[] = {
        {"plain", banded, pf::Appearance::Light, false},
        {"insets", banded.resizableWithCapInsets({0, 2, 0, 2}), pf::Appearance::Light, true},
        {"left cap", banded.stretchableWithLeftCapWidth(2, 0), pf::Appearance::Light, true},
        {"dark variant", dark.resizableWithCapInsets({0, 2, 0, 2}), pf::Appearance::Dark, true},
        {"caps leave no middle", banded.resizableWithCapInsets({0, 3, 0, 3}), pf::Appearance::Light, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pf::BitmapContext context({40, 5}, 1);
        context.setAppearance(c.appearance);
        context.drawImage(c.image, {0, 0, 40, 5});
        const Image drawn = context.image();
        // Stretched whole, each column becomes 8 wide: red 0–15, green 16–23, blue 24–39. With
        // caps, red keeps 0–1, blue 38–39, and green fills the rest. Pixels 1 and 38 agree either
        // way, while 5 and 34 tell the two apart.
        EXPECT_TRUE(near(drawn.pixelAt(1, 2), 255, 0, 0));
        EXPECT_TRUE(near(drawn.pixelAt(38, 2), 0, 0, 255));
        // Beyond the red cap: the green middle when capped, still red when stretched whole.
        EXPECT_TRUE(c.capped ? near(drawn.pixelAt(5, 2), 0, 255, 0) : near(drawn.pixelAt(5, 2), 255, 0, 0));
        EXPECT_EQ(c.capped, near(drawn.pixelAt(34, 2), 0, 255, 0));
    }
    // Caps wider than the target shrink to share it.
    pf::BitmapContext narrow({2, 5}, 1);
    // The caps need 4 pixels and get 2, so each is squeezed to one: red on the left, blue on the
    // right, no green between them.
    narrow.drawImage(banded.resizableWithCapInsets({0, 2, 0, 2}), {0, 0, 2, 5});
    EXPECT_TRUE(near(narrow.image().pixelAt(0, 2), 255, 0, 0));
    EXPECT_TRUE(near(narrow.image().pixelAt(1, 2), 0, 0, 255));
}

}  // namespace
