// PNG decoding straight into the bitmap (libpng) against Cairo's own reader, and the shrinking
// while decoding that puts a picture stored at a higher scale on the screen at the screen's.
#include "platform/graphics/Image.h"
#include "support/TempFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using pf::Image;

// A PNG of one stored kind, written with libpng: `samples` are the stored rows packed as the
// kind and depth say.
struct StoredKind {
    const char* name;
    int colourType;
    // Bits per sample, not per pixel: RGBA at depth 8 takes four bytes a pixel, and grey at depth
    // 2 packs four pixels into one byte.
    int depth;
    int width;
    int height;
    bool interlaced = false;
    // Left empty, no palette chunk is written; palette kinds have to fill it.
    std::vector<png_color> palette = {};
    // May be shorter than the palette, in which case PNG treats the remaining entries as opaque.
    std::vector<png_byte> transparency = {};  // tRNS: per palette entry
    bool opaqueRuns = false;                  // RGBA: opaque but for one pixel in eleven
};

// libpng's write callback. It is called repeatedly with pieces of the file, so it has to append;
// the io pointer is the output that encoded() registered with png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<pf::Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Writes the header chunks first and then the rows, in the order PNG demands: IHDR, palette,
// transparency, pixels. Each row must already be packed to the width, depth and channels named in
// the kind, because libpng reads that many bytes from it without knowing its length.
pf::Bytes encoded(const StoredKind& kind, const std::vector<std::vector<png_byte>>& rows) {
    pf::Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(kind.width), static_cast<png_uint_32>(kind.height), kind.depth,
                 kind.colourType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!kind.palette.empty()) png_set_PLTE(png, info, kind.palette.data(), static_cast<int>(kind.palette.size()));
    if (!kind.transparency.empty()) {
        png_set_tRNS(png, info, kind.transparency.data(), static_cast<int>(kind.transparency.size()), nullptr);
    }
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    // The cast only satisfies libpng's signature, which takes non-const row pointers.
    for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
    // Does the interlacing passes itself, so interlaced kinds are handed over as ordinary full
    // rows too.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Rows of varied samples: every byte a function of its place, so no two neighbours agree.
std::vector<std::vector<png_byte>> variedRows(int height, size_t rowBytes) {
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(height), std::vector<png_byte>(rowBytes));
    for (int y = 0; y < height; ++y)
        for (size_t i = 0; i < rowBytes; ++i) {
            // Steps of 91 along a row and 37 down a column, modulo 256, make neighbouring bytes
            // differ. Row 1, byte 2 is 37 + 182 + 13 = 232. Being computed, the samples are the
            // same on each run.
            rows[static_cast<size_t>(y)][i] = static_cast<png_byte>((static_cast<size_t>(y) * 37 + i * 91 + 13) % 256);
        }
    return rows;
}

// Varied RGBA rows whose pixels are opaque but for one in eleven, translucent or clear.
std::vector<std::vector<png_byte>> opaqueRunRows(int width, int height) {
    auto rows = variedRows(height, static_cast<size_t>(width) * 4);
    for (auto& row : rows)
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            // In a row of 37 pixels, columns 5, 16 and 27 get alpha 35, 112 and 189, and the
            // others 255. Stretches of opaque pixels are thus interrupted by single ones that need
            // premultiplying.
            row[x * 4 + 3] = x % 11 == 5 ? static_cast<png_byte>(x * 7) : 255;
        }
    return rows;
}

// Reading position for Cairo's stream callback. It borrows the bytes, so they have to stay alive
// and unchanged until the surface has been read.
struct ReadCursor {
    const pf::Bytes* data;
    size_t offset = 0;
};

cairo_status_t readFromCursor(void* closure, unsigned char* out, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    // The offset never passes the end, so the subtraction cannot wrap. A request for more than is
    // left fails as a whole, since Cairo expects the full length or an error.
    if (cursor->data->size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, cursor->data->data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Cairo's reader's pixel (premultiplied ARGB32; alpha 255 where it keeps no alpha).
uint32_t cairoPixel(cairo_surface_t* surface, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4, 4);
    // Cairo leaves the top byte of an RGB24 pixel undefined. Setting it to 255 makes it comparable
    // with the opaque alpha that Image stores.
    return cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24 ? (value | 0xFF000000u) : value;
}

// Takes the raw premultiplied value from the bitmap, in the same native byte order as cairoPixel,
// so the two can be compared as plain numbers.
uint32_t storedPixel(const Image& image, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, image.bitmapData() + y * image.bytesPerRow() + x * 4, 4);
    return value;
}

TEST(PngDecoding, EveryStoredKindGivesThePixelsOfCairosReader) {
    std::vector<png_color> palette;
    for (int i = 0; i < 16; ++i) {
        // All results stay within a byte: the last entry, i = 15, is (240, 120, 75).
        palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9), static_cast<png_byte>(i * 5)});
    }
    // Five values for sixteen palette entries, from clear to opaque; the other eleven entries have
    // none and count as opaque.
    const std::vector<png_byte> transparency = {0, 40, 128, 255, 7};
    // The kinds differ in channels, depth, interlacing and transparency, and so take different
    // conversions to 32-bit pixels. Most widths are odd or do not fill whole bytes, which brings
    // out mistakes at the ends of rows.
    const StoredKind kinds[] = {
        {"RGB", PNG_COLOR_TYPE_RGB, 8, 7, 5},
        {"RGBA, every alpha", PNG_COLOR_TYPE_RGB_ALPHA, 8, 9, 6},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, 11, 9, true},
        {"RGBA, opaque runs", PNG_COLOR_TYPE_RGB_ALPHA, 8, 37, 3, false, {}, {}, true},
        {"RGB interlaced", PNG_COLOR_TYPE_RGB, 8, 9, 7, true},
        {"RGB, 16 bits", PNG_COLOR_TYPE_RGB, 16, 6, 3},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 4, 6, 4, false, palette, transparency},
        {"grey, 2 bits", PNG_COLOR_TYPE_GRAY, 2, 10, 3},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 5, 5},
    };
    for (const StoredKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Stored samples per pixel. Grey and palette pictures have one, the palette index counting
        // as a single sample.
        const int channels = kind.colourType == PNG_COLOR_TYPE_RGB         ? 3
                             : kind.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                             : kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                            : 1;
        // Rounds up to whole bytes: ten grey pixels of 2 bits are 20 bits, and (20 + 7) / 8 gives
        // 3 bytes.
        const size_t rowBytes = (static_cast<size_t>(kind.width) * static_cast<size_t>(channels * kind.depth) + 7) / 8;
        // 4-bit palette indexes: every nibble names one of the 16 entries.
        const pf::Bytes png =
            encoded(kind, kind.opaqueRuns ? opaqueRunRows(kind.width, kind.height) : variedRows(kind.height, rowBytes));

        pf::Error error;
        const Image decoded = Image::decode(png, 1, &error);
        ASSERT_FALSE(decoded.isNull()) << error.message;
        // Cairo reads the very same bytes from the start, so a difference can only come from the
        // decoding.
        ReadCursor cursor{&png};
        cairo_surface_t* expected = cairo_image_surface_create_from_png_stream(readFromCursor, &cursor);
        ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(decoded.pixelWidth(), cairo_image_surface_get_width(expected));
        ASSERT_EQ(decoded.pixelHeight(), cairo_image_surface_get_height(expected));
        for (int y = 0; y < decoded.pixelHeight(); ++y)
            for (int x = 0; x < decoded.pixelWidth(); ++x) {
                // No tolerance: translucent pixels have to be premultiplied with the same rounding
                // as Cairo uses.
                ASSERT_EQ(storedPixel(decoded, x, y), cairoPixel(expected, x, y)) << x << "," << y;
            }
        cairo_surface_destroy(expected);
    }
}

// An RGBA picture of `width` × `height` whose pixel (x, y) is `colour(x, y)` (R, G, B, A).
template <class Colour>
pf::Bytes rgbaPng(int width, int height, Colour colour, bool interlaced = false) {
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(height), std::vector<png_byte>(static_cast<size_t>(width) * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The function is asked once per pixel for straight, not premultiplied, colour, which
            // is how PNG stores it.
            const std::array<png_byte, 4> rgba = colour(x, y);
            std::memcpy(&rows[static_cast<size_t>(y)][static_cast<size_t>(x) * 4], rgba.data(), 4);
        }
    return encoded({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, width, height, interlaced}, rows);
}

// Through a named file at scale 3 shown on a screen of scale 3 × factor.
Image shrunkNamed(const pf::Bytes& png, double factor) {
    qvtest::TempFolder folder;
    folder.write("picture@3x.png", png);
    // With factor 2/3 the screen scale is 2, so a picture stored at scale 3 needs two thirds of
    // its pixels in each direction.
    return Image::namedForScreen("picture@3x.png", folder.root().string(), 3 * factor);
}

TEST(PngDecoding, ShrunkWhileDecodingEachPixelIsTheAverageOfTheAreaItCovers) {
    // Columns alternate opaque red and transparent, three wide: shrunk to a third each target
    // pixel averages three columns; to two-thirds a target pixel covers one whole column and
    // half of the next.
    auto stripes = [](int x, int) -> std::array<png_byte, 4> {
        return x % 2 == 0 ? std::array<png_byte, 4>{255, 0, 0, 255} : std::array<png_byte, 4>{0, 0, 0, 0};
    };
    struct Case {
        const char* name;
        double factor;
        bool interlaced;
        int width;
        int height;
        // Worked out from the stripes 255, 0, 255, 0, 255, 0. At a third, (255 + 0 + 255) / 3 =
        // 170 and (0 + 255 + 0) / 3 = 85. At two-thirds a target pixel is 1.5 columns wide: the
        // first is (255 + 0 / 2) / 1.5 = 170, the third (0 + 255 / 2) / 1.5 = 85.
        std::vector<int> alphas;  // of the first target row, left to right
    };
    const Case cases[] = {
        {"a third", 1.0 / 3, false, 2, 2, {170, 85}},
        {"two-thirds", 2.0 / 3, false, 4, 4, {170, 170, 85, 85}},
        {"two-thirds, interlaced", 2.0 / 3, true, 4, 4, {170, 170, 85, 85}},
        {"unshrunk", 1, false, 6, 6, {255, 0, 255, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image shrunk = shrunkNamed(rgbaPng(6, 6, stripes, c.interlaced), c.factor);
        ASSERT_FALSE(shrunk.isNull());
        EXPECT_EQ(shrunk.pixelWidth(), c.width);
        EXPECT_EQ(shrunk.pixelHeight(), c.height);
        EXPECT_EQ(shrunk.size(), (pf::Size{2, 2}));  // 6 pixels at scale 3, whatever was decoded
        for (int x = 0; x < c.width; ++x) {
            const uint32_t pixel = storedPixel(shrunk, x, 0);
            EXPECT_EQ(static_cast<int>(pixel >> 24), c.alphas[static_cast<size_t>(x)]) << x;
            // Premultiplied red equals its alpha; every row alike.
            EXPECT_EQ(static_cast<int>((pixel >> 16) & 0xFF), c.alphas[static_cast<size_t>(x)]) << x;
            // The stripes do not depend on y, so the last row has to match the first, also after
            // interlacing or shrinking.
            EXPECT_EQ(storedPixel(shrunk, x, c.height - 1), pixel) << x;
        }
    }
}

TEST(PngDecoding, RgbDecodesAsTheSamePixelsStoredOpaqueWithAlphaWholeOrShrunk) {
    const int width = 23, height = 9;
    const auto rgbRows = variedRows(height, static_cast<size_t>(width) * 3);
    std::vector<std::vector<png_byte>> rgbaRows;
    for (const auto& row : rgbRows) {
        std::vector<png_byte> widened;
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            // Alpha 255 changes no colour when premultiplied, so both files describe the same
            // picture and differ only in how it is stored.
            widened.insert(widened.end(), {row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255});
        }
        rgbaRows.push_back(widened);
    }
    const pf::Bytes rgb = encoded({"RGB", PNG_COLOR_TYPE_RGB, 8, width, height}, rgbRows);
    const pf::Bytes rgba = encoded({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, width, height}, rgbaRows);
    // A width of 23 does not divide evenly by the shrinking: two thirds of it is 15.33 pixels, so
    // target pixels share source columns in changing proportions.
    for (const double factor : {1.0, 2.0 / 3, 1.0 / 3}) {
        SCOPED_TRACE(factor);
        const Image fromRgb = shrunkNamed(rgb, factor);
        const Image fromRgba = shrunkNamed(rgba, factor);
        ASSERT_FALSE(fromRgb.isNull());
        // Only agreement between the two decodings is required, so the test does not depend on how
        // an uneven width is rounded.
        ASSERT_EQ(fromRgb.pixelWidth(), fromRgba.pixelWidth());
        ASSERT_EQ(fromRgb.pixelHeight(), fromRgba.pixelHeight());
        for (int y = 0; y < fromRgb.pixelHeight(); ++y)
            for (int x = 0; x < fromRgb.pixelWidth(); ++x) {
                ASSERT_EQ(storedPixel(fromRgb, x, y), storedPixel(fromRgba, x, y)) << x << "," << y;
            }
    }
}

TEST(PngDecoding, AShrunkPictureKeepsItsPointSizeAndItsDarkVariant) {
    qvtest::TempFolder folder;
    auto grey = [](int, int) -> std::array<png_byte, 4> { return {90, 90, 90, 255}; };
    folder.write("backdrop@3x.png", rgbaPng(9, 12, grey));
    folder.write("backdrop_dark@3x.png", rgbaPng(9, 12, grey));
    // The JPEG is made from a decoded PNG, 4 × 4 pixels at scale 2 and thus 2 points wide.
    folder.write("icon@2x.jpg", Image::decode(rgbaPng(4, 4, grey)).jpegData(0.9));
    struct Case {
        const char* name;
        double screenScale;
        int pixelWidth;
    };
    // The backdrop's 9 pixels at scale 3 are 3 points, which takes 6 pixels on a screen of scale 2
    // and 3 at scale 1. At scale 4 it stays at 9, as nothing is enlarged. The JPEG keeps its 4
    // pixels at scale 1: this lookup does not shrink it.
    for (const Case& c : {Case{"backdrop@3x.png", 3, 9}, Case{"backdrop@3x.png", 2, 6}, Case{"backdrop", 1, 3},
                          Case{"backdrop", 4, 9}, Case{"icon", 1, 4}}) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.screenScale));
        const Image image = Image::namedForScreen(c.name, folder.root().string(), c.screenScale);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelWidth(), c.pixelWidth);
        EXPECT_EQ(image.size().width, c.name == std::string("icon") ? 2 : 3);
        if (c.name != std::string("icon")) {
            // The dark variant has to be shrunk along with the light one, or switching appearance
            // would bring in a bitmap of another resolution.
            EXPECT_EQ(image.resolved(pf::Appearance::Dark).pixelWidth(), c.pixelWidth);
        }
    }
}

TEST(PngDecoding, DamagedDataShrunkOrNotGivesAnErrorNotAPicture) {
    auto varied = [](int x, int y) -> std::array<png_byte, 4> {
        return {static_cast<png_byte>(x * 7), static_cast<png_byte>(y * 3), 9, 255};
    };
    // Varying colours give the compressed data some length, so that its middle falls among the
    // pixels and not in a header.
    const pf::Bytes png = rgbaPng(60, 60, varied);
    pf::Bytes flipped = png;
    flipped[png.size() / 2] ^= 0xFF;  // inside the compressed pixels: the CRC no longer holds
    // Two kinds of damage: a file that ends halfway and one of full length with a single byte
    // inverted.
    for (const pf::Bytes& damaged : {pf::Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)), flipped}) {
        pf::Error error;
        EXPECT_TRUE(Image::decode(damaged, 1, &error).isNull());
        EXPECT_EQ(error.code, Image::ErrorCorrupt);
        qvtest::TempFolder folder;
        folder.write("damaged@3x.png", damaged);
        // At screen scale 1 the picture would be shrunk to a third, so this goes through the
        // shrinking path, which must not hand out the rows decoded before the damage.
        EXPECT_TRUE(Image::namedForScreen("damaged@3x.png", folder.root().string(), 1).isNull());
    }
}

}  // namespace
