#pragma once
// The anchors' JPEG work: libjpeg-turbo decoding a whole JPEG into BGRX rows, and compressing
// rows of pixels in memory, as a plain program would.

#include "platform/foundation/Types.h"

#include <jpeglib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qvbench {

struct Bgrx {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

inline Bgrx decodeWhole(const pf::Bytes& data) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    Bgrx image{static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), {}};
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(image.width) * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

// Rows of pixels in memory: the first row, the bytes from one row to the next, and the layout.
struct PixelRows {
    const uint8_t* first = nullptr;
    size_t stride = 0;
    int width = 0, height = 0;
    int components = 4;
    J_COLOR_SPACE space = JCS_EXT_BGRX;
};

// Compresses the rows at `quality` (1 to 100) and hands the compressed bytes to `use` before
// libjpeg's buffer is freed.
template <class Use>
void encodeRows(const PixelRows& rows, int quality, Use&& use) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = static_cast<JDIMENSION>(rows.width);
    cinfo.image_height = static_cast<JDIMENSION>(rows.height);
    cinfo.input_components = rows.components;
    cinfo.in_color_space = rows.space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* row = const_cast<JSAMPROW>(rows.first + static_cast<size_t>(cinfo.next_scanline) * rows.stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    use(static_cast<const uint8_t*>(buffer), static_cast<size_t>(length));
    std::free(buffer);
}

// The rows compressed at `quality`, as bytes of their own.
inline pf::Bytes encodeWhole(const PixelRows& rows, int quality) {
    pf::Bytes encoded;
    encodeRows(rows, quality, [&](const uint8_t* data, size_t length) { encoded.assign(data, data + length); });
    return encoded;
}

}  // namespace qvbench
