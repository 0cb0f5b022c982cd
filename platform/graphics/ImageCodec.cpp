/*
 * Turns encoded pictures into premultiplied bitmaps and bitmaps back into JPEG or PNG bytes. The
 * decoders here read the dimensions first and put them through withinLimits before any pixels are
 * decoded; failures leave as a null Image or empty Bytes, with the reason passed through setError.
 * Both JPEG decoding entry points meet in decodeJpegShrunk, and both JPEG writers in
 * encodeJpegRows, where libjpeg's fatal errors travel as a C++ exception that is caught in the
 * same function. HEIF pictures pass through withHeifPlane, which owns the libheif objects and
 * lends the decoded plane to a callback, either to fill a bitmap or to feed the JPEG encoder
 * directly.
 */
#include "platform/graphics/ImageCodec.h"

#include "platform/graphics/HeifLibrary.h"
#include "platform/graphics/ImageBitmap.h"
#include "platform/graphics/PngReader.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace pf {

namespace {

// The longest side, in pixels, that a Cairo image surface accepts. A bitmap beyond it could be
// filled but not drawn.
constexpr uint64_t kCairoMaxDimension = 32767;

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// A native 0xAARRGGBB word lies in little-endian memory as B, G, R, A, so libjpeg can write
// straight into the bitmap's rows. It fills the alpha byte with 255, and for opaque pixels
// premultiplied and plain colour are the same.
constexpr J_COLOR_SPACE kJpegArgbSpace = JCS_EXT_BGRA;
// For encoding: the same byte order, with the fourth byte ignored.
constexpr J_COLOR_SPACE kJpegXrgbSpace = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kJpegArgbSpace = JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kJpegXrgbSpace = JCS_EXT_XRGB;
#endif

// Carries a libjpeg error out of the C library to the catch blocks below, which still have to
// destroy the codec object.
struct JpegFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// libjpeg reports fatal errors through error_exit, which must not return.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    throw JpegFailure(message);
}

// Warnings are silent, but data that ends early is a broken file, not a grey picture.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    // libjpeg passes warnings as level -1 and trace messages as 0 and up. Warnings other than the
    // early end are dropped, so a picture with slightly damaged data still decodes.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) throw JpegFailure("JPEG data ends early");
}

void jpegQuiet(j_common_ptr) {}

void installJpegErrors(jpeg_error_mgr& err) {
    // The standard handlers go in first because this call fills the whole table, replacing
    // anything set earlier. Its format_message stays in place, and jpegErrorExit relies on it.
    jpeg_std_error(&err);
    err.error_exit = jpegErrorExit;
    err.emit_message = jpegEmitMessage;
    err.output_message = jpegQuiet;
}

// Print-ready JPEGs are CMYK, Adobe's with inverted values; shown as RGB the simple way.
// The smallest of the decoder's fast reductions (1/8, 1/4, 1/2) whose exact longer side is still
// at least `minimum` pixels, so each side stays at least that of the image scaled to it; full
// size when none is.
void shrinkToAtLeast(jpeg_decompress_struct& cinfo, double minimum) {
    // Kept as a double so the division below is exact: 1001 / 2 is 500.5, which still satisfies a
    // minimum of 500.5.
    const double longer = std::max(cinfo.image_width, cinfo.image_height);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    // Largest reduction first, so the first one that passes gives the smallest bitmap.
    for (const unsigned denominator : {8u, 4u, 2u}) {
        if (longer / denominator >= minimum) {
            cinfo.scale_denom = denominator;
            return;
        }
    }
}

// Reads all the remaining rows through a row buffer, since CMYK has to be converted pixel by
// pixel. The bitmap must already have the decoder's output size, and its pixels come out opaque.
void readCmykRows(jpeg_decompress_struct& cinfo, Image::Bitmap& bitmap) {
    std::vector<uint8_t> row(static_cast<size_t>(cinfo.output_width) * 4);
    bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rowPointer = row.data();
        jpeg_read_scanlines(&cinfo, &rowPointer, 1);
        for (int x = 0; x < bitmap.width; ++x) {
            const uint8_t* p = row.data() + static_cast<size_t>(x) * 4;
            // Despite the name, this is the light left by an ink: 255 for no ink, 0 for full ink.
            // Adobe files already store it that way round; others are subtracted from 255.
            auto ink = [&](int i) { return inverted ? uint32_t{p[i]} : 255u - p[i]; };
            // Colour and black multiply. With inverted values 200 for cyan and 128 for black, red
            // becomes 200 * 128 / 255 = 100.
            auto channel = [&](int i) { return static_cast<uint8_t>(ink(i) * ink(3) / 255u); };
            bitmap.setRgba(x, y, channel(0), channel(1), channel(2), 255);
        }
    }
}

uint32_t readBigEndian32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Cairo's write callback, called repeatedly with successive pieces of the PNG; `closure` is the
// Bytes they are appended to.
cairo_status_t appendToBytes(void* closure, const unsigned char* in, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), in, in + length);
    return CAIRO_STATUS_SUCCESS;
}

// --- EXIF orientation: IFD0 tag 0x0112 inside the JPEG's "Exif" APP1 segment.

uint32_t readTiff(const uint8_t* p, int bytes, bool bigEndian) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // The bytes 01 12 read big-endian and 12 01 read little-endian both give 0x0112.
        int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
        value |= uint32_t{p[i]} << shift;
    }
    return value;
}

// `tiff` points at the byte-order mark, from which the offsets inside the block are counted.
// Anything malformed, missing or outside 1 to 8 counts as Up, so bad metadata does not stop the
// picture from decoding.
ImageOrientation orientationInTiff(const uint8_t* tiff, size_t size) {
    if (size < 8) return ImageOrientation::Up;
    bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I')) return ImageOrientation::Up;
    uint32_t ifd = readTiff(tiff + 4, 4, bigEndian);
    // The size check above keeps `size - 2` from wrapping round; this one leaves room for the
    // two-byte entry count.
    if (ifd > size - 2) return ImageOrientation::Up;
    uint32_t count = readTiff(tiff + ifd, 2, bigEndian);
    for (uint32_t i = 0; i < count; ++i) {
        // Entries are 12 bytes each and follow the count: with the directory at 8, the first is at
        // 10 and the second at 22.
        size_t entry = ifd + 2 + size_t{i} * 12;
        // The count comes from the file and may promise more entries than there are bytes.
        if (entry + 12 > size) break;
        if (readTiff(tiff + entry, 2, bigEndian) != 0x0112) continue;
        // An entry is tag (2), type (2), count (4) and value (4). A 16-bit value sits in the first
        // two bytes of the value field in either byte order, hence offset 8.
        uint32_t value = readTiff(tiff + entry + 8, 2, bigEndian);
        if (value >= 1 && value <= 8) return static_cast<ImageOrientation>(value);
        break;
    }
    return ImageOrientation::Up;
}

}  // namespace

void ImageCodec::setError(Error* error, Image::ErrorCode code, const std::string& message) {
    if (error) *error = Error{Image::kErrorDomain, code, message, nullptr};
}

// Shared by the JPEG, PNG and HEIF paths. The sides are checked before the product, which
// therefore cannot overflow. With the default limit of 67,108,864 pixels, 10000 × 6000 passes and
// 10000 × 7000 does not.
bool ImageCodec::withinLimits(uint64_t width, uint64_t height, const ImageLimits& limits) {
    return width > 0 && height > 0 && width <= kCairoMaxDimension && height <= kCairoMaxDimension &&
           width * height <= limits.maxPixels;
}

// Walks the marker segments from the front and stops at the start of scan (0xDA), at a malformed
// length or at the end of the data. It works on the raw bytes and needs no libjpeg state.
ImageOrientation ImageCodec::jpegOrientation(const Bytes& data) {
    size_t offset = 2;  // after the start-of-image marker
    while (offset + 4 <= data.size() && data[offset] == 0xFF) {
        uint8_t marker = data[offset + 1];
        size_t length = (size_t{data[offset + 2]} << 8) | data[offset + 3];
        // The stored length counts its own two bytes, so less than 2 is malformed. A segment at
        // offset 2 with length 16 ends at 2 + 2 + 16 = 20, where the next marker starts.
        if (marker == 0xDA || length < 2 || offset + 2 + length > data.size()) break;
        const uint8_t* body = data.data() + offset + 4;
        // A length of at least 8 is the two length bytes plus the six of the "Exif" signature, so
        // neither the comparison nor `length - 8` can run below the segment.
        if (marker == 0xE1 && length >= 8 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return orientationInTiff(body + 6, length - 8);
        offset += 2 + length;
    }
    return ImageOrientation::Up;
}

Image ImageCodec::decodeJpeg(const Bytes& data, double scale, Error* error, const ImageLimits& limits) {
    Size fullPixels;
    return decodeJpegShrunk(data, scale, std::nullopt, fullPixels, error, limits);
}

Image ImageCodec::decodeJpegAtLeast(const Bytes& data, double minimumLongerSide, Size& fullPixels, Error* error,
                                    const ImageLimits& limits) {
    return decodeJpegShrunk(data, 1, minimumLongerSide, fullPixels, error, limits);
}

// Without `minimumLongerSide` the picture decodes at full size. `fullPixels` is written once the
// header has been read and accepted, and is left alone when that fails.
Image ImageCodec::decodeJpegShrunk(const Bytes& data, double scale, std::optional<double> minimumLongerSide, Size& fullPixels,
                                   Error* error, const ImageLimits& limits) {
    // Zeroed, so that jpeg_destroy_decompress in the catch block also works when creation itself
    // failed.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    installJpegErrors(err);
    cinfo.err = &err;
    std::shared_ptr<Image::Bitmap> bitmap;
    try {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
        jpeg_read_header(&cinfo, TRUE);
        // Checks the stored size rather than the shrunk one, so an oversized file is refused even
        // when a small reduction was asked for.
        if (!withinLimits(cinfo.image_width, cinfo.image_height, limits)) {
            jpeg_destroy_decompress(&cinfo);
            setError(error, Image::ErrorTooLarge, "JPEG dimensions exceed the limit");
            return {};
        }
        fullPixels = {static_cast<double>(cinfo.image_width), static_cast<double>(cinfo.image_height)};
        if (minimumLongerSide) shrinkToAtLeast(cinfo, *minimumLongerSide);
        // libjpeg does not convert CMYK or YCCK to RGB. It can turn YCCK into CMYK, so both are
        // requested as CMYK and finished by readCmykRows.
        bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        cinfo.out_color_space = cmyk ? JCS_CMYK : kJpegArgbSpace;
        jpeg_start_decompress(&cinfo);
        // The output size is known only after jpeg_start_decompress, which applies the reduction.
        // Uncleared memory is enough because each row is written below.
        bitmap = Image::Bitmap::allocateUncleared(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
        if (cmyk) readCmykRows(cinfo, *bitmap);
        // After readCmykRows the scanline counter has already reached the height, so this loop
        // does nothing for CMYK.
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = bitmap->pixels.data() + size_t{cinfo.output_scanline} * static_cast<size_t>(bitmap->stride);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    } catch (const JpegFailure& failure) {
        jpeg_destroy_decompress(&cinfo);
        setError(error, Image::ErrorCorrupt, failure.what());
        return {};
    }
    jpeg_destroy_decompress(&cinfo);
    // The pixels stay as stored; the EXIF orientation travels with the Image and is not applied
    // here.
    return Image::fromBitmap(std::move(bitmap), scale, jpegOrientation(data));
}

// Reports what the header says without applying any ImageLimits, so a size returned here may still
// be refused by a decoder.
std::optional<Size> ImageCodec::headerPixelSize(const Bytes& data) {
    switch (Image::detectFormat(data)) {
    case ImageFormat::PNG:
        if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return std::nullopt;
        return Size{static_cast<double>(readBigEndian32(data.data() + 16)), static_cast<double>(readBigEndian32(data.data() + 20))};
    case ImageFormat::JPEG: {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr err{};
        installJpegErrors(err);
        cinfo.err = &err;
        std::optional<Size> size;
        try {
            jpeg_create_decompress(&cinfo);
            jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
            jpeg_read_header(&cinfo, TRUE);
            size = Size{static_cast<double>(cinfo.image_width), static_cast<double>(cinfo.image_height)};
        } catch (const JpegFailure&) {
            size.reset();
        }
        jpeg_destroy_decompress(&cinfo);
        return size;
    }
    case ImageFormat::HEIF:
    case ImageFormat::Unknown: break;
    }
    return std::nullopt;
}

// The size is read straight from the IHDR chunk, so an oversized picture is refused before
// PngReader is called. `factor` is handed on to PngReader unchanged.
Image ImageCodec::decodePng(const Bytes& data, double scale, Error* error, const ImageLimits& limits, double factor) {
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
    if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
        setError(error, Image::ErrorCorrupt, "PNG header is missing");
        return {};
    }
    if (!withinLimits(readBigEndian32(data.data() + 16), readBigEndian32(data.data() + 20), limits)) {
        setError(error, Image::ErrorTooLarge, "PNG dimensions exceed the limit");
        return {};
    }
    auto bitmap = PngReader::decode(data, error, limits, factor);
    return bitmap ? Image::fromBitmap(std::move(bitmap), scale) : Image{};
}

namespace {

// One picture's pixels as libheif decodes them, in the layout asked for.
struct HeifPlane {
    const uint8_t* pixels = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

// Decodes the primary image of `data` as interleaved `chroma` and hands its plane to `use`
// while the decoding lives; false with the error set when it cannot.
bool withHeifPlane(const Bytes& data, const ImageLimits& limits, heif_chroma chroma, Error* error,
                   const std::function<void(const HeifPlane&)>& use) {
    std::string unavailable;
    const HeifLibrary* heif = HeifLibrary::load(&unavailable);
    if (!heif) {
        ImageCodec::setError(error, Image::ErrorUnknownFormat, "no HEIF decoder here: " + unavailable);
        return false;
    }
    heif_context* context = heif->contextAlloc();
    // Gives libheif the same cap on each side, in addition to the check of the primary image's
    // size below.
    heif->setMaximumImageSizeLimit(context, static_cast<int>(kCairoMaxDimension));
    heif_image_handle* handle = nullptr;
    heif_image* decoded = nullptr;
    // Damage is the default reason; only the dimension check replaces it. Failures of libheif
    // calls are thus reported with this fixed message rather than the library's own.
    Image::ErrorCode code = Image::ErrorCorrupt;
    std::string message = "HEIF data is damaged";
    bool used = false;

    // The context reads from `data` in place, so the buffer must stay unchanged until contextFree.
    // Each later step runs only while `status` is still Ok.
    heif_error status = heif->readFromMemoryWithoutCopy(context, data.data(), data.size(), nullptr);
    if (status.code == heif_error_Ok) status = heif->getPrimaryImageHandle(context, &handle);
    if (status.code == heif_error_Ok) {
        int w = heif->handleWidth(handle);
        int h = heif->handleHeight(handle);
        // Signed sizes are tested first because a negative one would turn into a huge number in
        // the cast. Zero or negative sizes are also reported as ErrorTooLarge.
        if (w <= 0 || h <= 0 || !ImageCodec::withinLimits(static_cast<uint64_t>(w), static_cast<uint64_t>(h), limits)) {
            code = Image::ErrorTooLarge;
            message = "HEIF dimensions exceed the limit";
        } else {
            status = heif->decodeImage(handle, &decoded, heif_colorspace_RGB, chroma, nullptr);
        }
    }
    if (decoded && status.code == heif_error_Ok) {
        HeifPlane plane;
        plane.pixels = heif->planeReadonly(decoded, heif_channel_interleaved, &plane.stride);
        plane.width = heif->imageWidth(decoded, heif_channel_interleaved);
        plane.height = heif->imageHeight(decoded, heif_channel_interleaved);
        if (plane.pixels && plane.width > 0 && plane.height > 0) {
            use(plane);
            used = true;
        }
    }
    // Reached by success and failure alike once a context exists. The plane's pixels go with
    // `decoded`, which is why `use` has to run before this point.
    if (decoded) heif->imageRelease(decoded);
    if (handle) heif->handleRelease(handle);
    heif->contextFree(context);
    if (!used) ImageCodec::setError(error, code, message);
    return used;
}

}  // namespace

Image ImageCodec::decodeHeif(const Bytes& data, double scale, Error* error, const ImageLimits& limits) {
    std::shared_ptr<Image::Bitmap> bitmap;
    const bool decoded = withHeifPlane(data, limits, heif_chroma_interleaved_RGBA, error, [&bitmap](const HeifPlane& plane) {
        bitmap = Image::Bitmap::allocateUncleared(plane.width, plane.height);
        for (int y = 0; y < plane.height; ++y)
            for (int x = 0; x < plane.width; ++x) {
                const uint8_t* p = plane.pixels + static_cast<size_t>(y) * static_cast<size_t>(plane.stride) + static_cast<size_t>(x) * 4;
                // libheif's RGBA is treated as un-premultiplied here; setRgba premultiplies it and
                // puts the bytes in native order.
                bitmap->setRgba(x, y, p[0], p[1], p[2], p[3]);
            }
    });
    // libheif has already applied the file's rotation and mirroring.
    return decoded ? Image::fromBitmap(std::move(bitmap), scale) : Image{};
}

// Skips the intermediate bitmap: libjpeg takes its rows directly from libheif's plane, as
// three-byte RGB without alpha.
Bytes ImageCodec::heifToJpeg(const Bytes& data, double quality, const ImageLimits& limits, Error* error) {
    Bytes jpeg;
    (void)withHeifPlane(data, limits, heif_chroma_interleaved_RGB, error, [&jpeg, quality](const HeifPlane& plane) {
        jpeg = encodeJpegRows(plane.width, plane.height, 3, JCS_RGB, quality, [&plane](int y) {
            return plane.pixels + static_cast<size_t>(y) * static_cast<size_t>(plane.stride);
        });
    });
    // withHeifPlane reports its own failures, but encodeJpegRows signals one only by returning
    // nothing. This fills in an error for that case and keeps a code that is already set.
    if (jpeg.empty() && error && error->code == 0) setError(error, Image::ErrorCorrupt, "HEIF picture could not be written as JPEG");
    return jpeg;
}

// `rowAt` is asked for rows 0 to height - 1 in order and must return `components` bytes per pixel
// in the layout named by `colorSpace`. The result is empty when libjpeg reports a fatal error.
Bytes ImageCodec::encodeJpegRows(int width, int height, int components, int colorSpace, double quality,
                                 const std::function<const uint8_t*(int)>& rowAt) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    installJpegErrors(err);
    cinfo.err = &err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Bytes out;
    try {
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = components;
        cinfo.in_color_space = static_cast<J_COLOR_SPACE>(colorSpace);
        // Needs in_color_space to be set already, and resets the quality, so jpeg_set_quality has
        // to follow it.
        jpeg_set_defaults(&cinfo);
        // 0.5 becomes 50. A quality of 0 rounds to 0 and is raised to 1, the lowest step of
        // libjpeg's scale.
        int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
        jpeg_set_quality(&cinfo, std::max(percent, 1), TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            // libjpeg's interface takes non-const rows, but compression only reads them.
            auto* row = const_cast<JSAMPROW>(rowAt(static_cast<int>(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        // The buffer and its size are complete only after jpeg_finish_compress has flushed the
        // last bytes.
        out.assign(buffer, buffer + size);
    } catch (const JpegFailure&) {
        out.clear();
    }
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest allocates with malloc and leaves the buffer to the caller; destroying the
    // compressor does not release it.
    std::free(buffer);
    return out;
}

// The alpha byte is ignored and the colours are premultiplied, so transparent areas come out as if
// laid over black.
Bytes ImageCodec::encodeJpeg(const Image::Bitmap& bitmap, double quality) {
    return encodeJpegRows(bitmap.width, bitmap.height, 4, kJpegXrgbSpace, quality, [&bitmap](int y) {
        return bitmap.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.stride);
    });
}

Bytes ImageCodec::encodePng(const Image::Bitmap& bitmap) {
    // Cairo wants a writable pointer, though writing the PNG only reads the pixels. The surface
    // borrows them, so the bitmap must outlive it.
    auto* pixels = const_cast<uint8_t*>(bitmap.pixels.data());
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, bitmap.stride);
    Bytes out;
    // A surface that could not be created returns its error status here, so this one check covers
    // both steps. Cairo un-premultiplies the colours as it writes.
    if (cairo_surface_write_to_png_stream(surface, appendToBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace pf
