#pragma once
// The anchors' JPEG decoding: libjpeg-turbo decoding a whole JPEG into BGRX rows, as a plain
// program would.

#include "platform/foundation/Types.h"

#include <jpeglib.h>

#include <cstdint>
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

}  // namespace qvbench
