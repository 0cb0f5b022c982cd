#include "platform/graphics/PngReader.h"

#include "platform/graphics/ImageBitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/RowShrinker.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pf {

namespace {

struct PngFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// libpng's fatal errors must not return: they unwind to decode, as the JPEG decoder's do.
[[noreturn]] void pngError(png_structp, png_const_charp message) { throw PngFailure(message); }
void pngWarning(png_structp, png_const_charp) {}

struct ReadCursor {
    const Bytes* data;
    size_t offset = 0;
};

void readFromCursor(png_structp png, png_bytep out, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (cursor->data->size() - cursor->offset < length) png_error(png, "PNG data ends early");
    std::memcpy(out, cursor->data->data() + cursor->offset, length);
    cursor->offset += length;
}

uint32_t premultiplied(uint32_t colour, uint32_t alpha) {
    const uint32_t product = colour * alpha + 0x80;
    return (product + (product >> 8)) >> 8;
}

// Whole pixels from `x` on that are opaque, four at a time: bytes R, G, B, A swapped in place to
// native-endian ARGB32, which is opaque RGBA with red and blue exchanged. Returns where it
// stopped: the row's end within three pixels, or a group with a pixel that is not opaque.
int opaqueRunToArgb(uint8_t* row, int x, int width) {
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i redAndBlue = _mm_set1_epi32(0x00FF00FF);
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + static_cast<size_t>(x) * 4);
        const __m128i pixels = _mm_loadu_si128(at);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, opaque), opaque)) != 0xFFFF) break;
        const __m128i ends = _mm_and_si128(pixels, redAndBlue);
        const __m128i swapped = _mm_or_si128(_mm_slli_epi32(ends, 16), _mm_srli_epi32(ends, 16));
        _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(redAndBlue, pixels), swapped));
    }
#else
    (void)row;
    (void)width;
#endif
    return x;
}

// Bytes R, G, B, A in place to native-endian premultiplied ARGB32, rounded as Cairo rounds.
void toPremultipliedArgb(uint8_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        x = opaqueRunToArgb(row, x, width);
        if (x == width) break;
        uint8_t* pixel = row + static_cast<size_t>(x) * 4;
        const uint32_t alpha = pixel[3];
        uint32_t argb = 0;
        if (alpha == 0xFF) {
            argb = 0xFF000000u | (uint32_t{pixel[0]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[2];
        } else if (alpha != 0) {
            argb = (alpha << 24) | (premultiplied(pixel[0], alpha) << 16) | (premultiplied(pixel[1], alpha) << 8) |
                   premultiplied(pixel[2], alpha);
        }
        std::memcpy(pixel, &argb, 4);
    }
}

// Opaque bytes R, G, B to native-endian ARGB32; `rgb` holds a byte past the last pixel.
void rgbToArgb(const uint8_t* rgb, uint32_t* argb, int width) {
    for (int x = 0; x < width; ++x) {
        uint32_t stored = 0;  // R, G, B and the next pixel's first byte
        std::memcpy(&stored, rgb + static_cast<size_t>(x) * 3, 4);
        if constexpr (std::endian::native == std::endian::little) {
            argb[x] = 0xFF000000u | (__builtin_bswap32(stored) >> 8);
        } else {
            argb[x] = 0xFF000000u | (stored >> 8);
        }
    }
}

// Owns libpng's read structures.
class PngDecoding {
public:
    explicit PngDecoding(const Bytes& data) : cursor_{&data} {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
        if (png_) info_ = png_create_info_struct(png_);
        if (info_) png_set_read_fn(png_, &cursor_, readFromCursor);
#if defined(PNG_IGNORE_ADLER32)
        // Each chunk's CRC already covers the compressed bytes; zlib's second sum over every
        // inflated byte would cost a seventh of the decode again.
        if (info_) png_set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    }
    ~PngDecoding() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngDecoding(const PngDecoding&) = delete;
    PngDecoding& operator=(const PngDecoding&) = delete;

    [[nodiscard]] bool ready() const { return info_ != nullptr; }

    // Reads the header and asks for 8-bit RGBA rows whatever the stored kind.
    void start() {
        png_read_info(png_, info_);
        png_uint_32 width = 0;
        png_uint_32 height = 0;
        int depth = 0;
        int kind = 0;
        png_get_IHDR(png_, info_, &width, &height, &depth, &kind, &interlace_, nullptr, nullptr);
        width_ = static_cast<int>(width);
        height_ = static_cast<int>(height);
        if (kind == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
        if (kind == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png_);
        if (png_get_valid(png_, info_, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png_);
        if (depth == 16) png_set_strip_16(png_);
        if (depth < 8) png_set_packing(png_);
        if (kind == PNG_COLOR_TYPE_GRAY || kind == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png_);
        passes_ = png_set_interlace_handling(png_);
        // Rows of plain 8-bit RGB come as they are stored and are widened while converted.
        threeBytePixels_ = kind == PNG_COLOR_TYPE_RGB && depth == 8 && !png_get_valid(png_, info_, PNG_INFO_tRNS) &&
                           passes_ == 1;
        if (!threeBytePixels_) png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png_, info_);
        if (png_get_rowbytes(png_, info_) != static_cast<size_t>(width_) * storedPixelBytes()) {
            png_error(png_, "PNG rows are neither RGB nor RGBA");
        }
    }

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool interlaced() const { return passes_ > 1; }

    // Every row into `bitmap`, each converted as soon as it is read (while in the cache).
    void readInto(Image::Bitmap& bitmap) {
        if (passes_ > 1) {
            std::vector<png_bytep> rows(static_cast<size_t>(height_));
            for (int y = 0; y < height_; ++y) rows[static_cast<size_t>(y)] = rowOf(bitmap, y);
            png_read_image(png_, rows.data());
            for (int y = 0; y < height_; ++y) toPremultipliedArgb(rows[static_cast<size_t>(y)], width_);
        } else {
            std::vector<uint8_t> stored(threeBytePixels_ ? storedRowBytes() : 0);
            for (int y = 0; y < height_; ++y) readRow(reinterpret_cast<uint32_t*>(rowOf(bitmap, y)), stored);
        }
        png_read_end(png_, nullptr);
    }

    // Row by row through a shrinker into `bitmap` (not interlaced).
    void readShrunkInto(Image::Bitmap& bitmap) {
        RowShrinker shrinker(width_, height_, bitmap.width, bitmap.height, bitmap.pixels.data(), bitmap.stride);
        std::vector<uint32_t> row(static_cast<size_t>(width_));
        std::vector<uint8_t> stored(threeBytePixels_ ? storedRowBytes() : 0);
        for (int y = 0; y < height_; ++y) {
            readRow(row.data(), stored);
            shrinker.addRow(row.data());
        }
        png_read_end(png_, nullptr);
    }

private:
    static png_bytep rowOf(Image::Bitmap& bitmap, int y) {
        return bitmap.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.stride);
    }

    [[nodiscard]] size_t storedPixelBytes() const { return threeBytePixels_ ? 3 : 4; }
    // A stored row with a byte to spare, for the widening's four-byte reads.
    [[nodiscard]] size_t storedRowBytes() const { return static_cast<size_t>(width_) * 3 + 1; }

    // The next row as ARGB32 into `row`, through `stored` when its pixels are three bytes.
    void readRow(uint32_t* row, std::vector<uint8_t>& stored) {
        if (threeBytePixels_) {
            png_read_row(png_, stored.data(), nullptr);
            rgbToArgb(stored.data(), row, width_);
        } else {
            auto* bytes = reinterpret_cast<png_bytep>(row);
            png_read_row(png_, bytes, nullptr);
            toPremultipliedArgb(bytes, width_);
        }
    }

    ReadCursor cursor_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int interlace_ = 0;
    int passes_ = 1;
    bool threeBytePixels_ = false;
};

// The stored size times `factor`, at least a pixel each way; never larger than stored.
std::pair<int, int> shrunkSize(int width, int height, double factor) {
    if (!(factor > 0) || factor >= 1) return {width, height};
    return {std::clamp(static_cast<int>(std::lround(width * factor)), 1, width),
            std::clamp(static_cast<int>(std::lround(height * factor)), 1, height)};
}

}  // namespace

std::shared_ptr<const Image::Bitmap> PngReader::decode(const Bytes& data, Error* error, const ImageLimits& limits,
                                                       double factor) {
    PngDecoding decoding(data);
    if (!decoding.ready()) {
        ImageCodec::setError(error, Image::ErrorCorrupt, "PNG decoder cannot start");
        return nullptr;
    }
    std::shared_ptr<Image::Bitmap> bitmap;
    try {
        decoding.start();
        if (decoding.width() <= 0 || decoding.height() <= 0 ||
            !ImageCodec::withinLimits(static_cast<uint64_t>(decoding.width()), static_cast<uint64_t>(decoding.height()),
                                      limits)) {
            ImageCodec::setError(error, Image::ErrorTooLarge, "PNG dimensions exceed the limit");
            return nullptr;
        }
        const auto [width, height] = shrunkSize(decoding.width(), decoding.height(), factor);
        if (width == decoding.width() && height == decoding.height()) {
            bitmap = Image::Bitmap::allocateUncleared(width, height);
            decoding.readInto(*bitmap);
        } else if (decoding.interlaced()) {
            // An interlaced picture comes whole: decoded at its size, then shrunk.
            auto whole = Image::Bitmap::allocateUncleared(decoding.width(), decoding.height());
            decoding.readInto(*whole);
            bitmap = Image::Bitmap::allocateUncleared(width, height);
            RowShrinker shrinker(whole->width, whole->height, width, height, bitmap->pixels.data(), bitmap->stride);
            for (int y = 0; y < whole->height; ++y) {
                shrinker.addRow(reinterpret_cast<const uint32_t*>(whole->pixels.data() +
                                                                  static_cast<size_t>(y) * static_cast<size_t>(whole->stride)));
            }
        } else {
            bitmap = Image::Bitmap::allocateUncleared(width, height);
            decoding.readShrunkInto(*bitmap);
        }
    } catch (const PngFailure& failure) {
        ImageCodec::setError(error, Image::ErrorCorrupt, std::string("PNG data is damaged: ") + failure.what());
        return nullptr;
    }
    return bitmap;
}

}  // namespace pf
