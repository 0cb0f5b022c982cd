#pragma once
// The built-in demo company's files: folders, documents with page images and thumbnails,
// photos (and "Pictures", 30 small ones of distinct sizes and dates), a memo, files in the
// shared folders. Put into a data folder once: a file there
// ("demo-data-added") records that, and later calls change nothing.

#include <string>

#include "server/ObjectStore.h"
#include "server/ServerConfig.h"

namespace qvserver {

class DemoData {
public:
    static constexpr const char* kMarkerName = "demo-data-added";

    static void populate(ObjectStore& store, const ServerConfig& config);
    // A plain RGB picture as PNG bytes: a light page with a coloured band, for page images
    // and thumbnails.
    [[nodiscard]] static std::string pagePicture(int width, int height, unsigned colour);
};

}  // namespace qvserver
