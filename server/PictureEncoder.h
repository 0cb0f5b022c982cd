#pragma once
// Encodes the emulator's generated pictures (demo pages, thumbnails) from 8-bit RGB rows:
// PNG of stored deflate blocks (no compression needed for loopback), JPEG through libjpeg.
// Stateless; any thread.

#include <string>

namespace qvserver {

class PictureEncoder {
public:
    PictureEncoder() = delete;

    // `rgb` holds width × height × 3 bytes, rows top down.
    [[nodiscard]] static std::string png(int width, int height, const std::string& rgb);
    [[nodiscard]] static std::string jpeg(int width, int height, const std::string& rgb, int quality = 85);
};

}  // namespace qvserver
