#pragma once
// Encodes the emulator's generated pictures (demo pages, thumbnails) from 8-bit RGB rows:
// PNG of stored deflate blocks (no compression needed for loopback), JPEG through libjpeg.
// Stateless; any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace qvserver {

class PictureEncoder {
public:
    PictureEncoder() = delete;

    // `rgb` holds width × height × 3 bytes, rows top down.
    [[nodiscard]] static std::string png(int width, int height, const std::string& rgb);
    [[nodiscard]] static std::string jpeg(int width, int height, const std::string& rgb, int quality = 85);
    // The CRC-32 that PNG chunks and zip entries carry.
    [[nodiscard]] static uint32_t crc32(std::string_view data);
};

}  // namespace qvserver
