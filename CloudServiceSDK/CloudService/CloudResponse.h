#pragma once
// The outcome of a download as the storage facade hands it to screens.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class Image;
}

namespace qv {

class CloudResponse {
public:
    std::string localFileMoved;  // where the download now lies when it was moved into the cache
    int64_t res = 0;
    pf::Bytes imageData;
    std::shared_ptr<pf::Image> thumbnailImage;
    std::string thumbnailImagePath;

    void copyself(const CloudResponse& other) { *this = other; }
};

}  // namespace qv
