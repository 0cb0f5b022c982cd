#pragma once
// One preview picture of a net-print registration: its absolute address and, once fetched,
// the picture. Shared by the thumbnail grid and the preview screen. Main thread only.

#include "platform/graphics/Image.h"

#include <string>

namespace qv {

class NetPrintPhotoModel {
public:
    explicit NetPrintPhotoModel(std::string url) : urlStr(std::move(url)) {}

    std::string urlStr;
    pf::Image image;  // null until fetched
};

}  // namespace qv
