#pragma once
// HEIF pictures for tests, encoded with libheif's HEVC encoder: one colour, a chosen size.
// Nothing when this libheif has no HEVC encoder (the caller skips its test then).
// Programs that include it link libheif.

#include "platform/foundation/Types.h"

#include <libheif/heif.h>

#include <cstdint>
#include <optional>

namespace qvtest {

inline std::optional<pf::Bytes> encodeHeif(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return std::nullopt;
    }
    heif_image* source = nullptr;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &source);
    heif_image_add_plane(source, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(source, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = plane + y * stride + x * 3;
            pixel[0] = red, pixel[1] = green, pixel[2] = blue;
        }
    }
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_context_encode_image(context, source, encoder, nullptr, nullptr);
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        auto* out = static_cast<pf::Bytes*>(userdata);
        out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    pf::Bytes heif;
    heif_context_write(context, &writer, &heif);
    heif_encoder_release(encoder);
    heif_image_release(source);
    heif_context_free(context);
    return heif;
}

}  // namespace qvtest
