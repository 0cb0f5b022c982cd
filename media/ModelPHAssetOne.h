#pragma once
// One item of the photo picker's grid: the library item (none until set), its tile picture once
// loaded, whether it is chosen, and whether its data is on the device (-1 not yet known, 0 not
// on the device, 1 on it). Built on the grid's preparation thread and handed to the main thread
// whole; from then on main thread only.

#include "platform/graphics/Image.h"
#include "platform/photos/PhotoLibrary.h"

#include <cstdint>
#include <optional>

namespace qv {

struct ModelPHAssetOne {
    static constexpr int64_t kUnknown = -1;
    static constexpr int64_t kNotOnDevice = 0;
    static constexpr int64_t kOnDevice = 1;

    std::optional<pf::PhotoAsset> asset;
    pf::Image imageThumnail;
    bool isSelected = false;
    int64_t isInLocalAlbum = kUnknown;
};

}  // namespace qv
