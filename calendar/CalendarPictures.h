#pragma once
// The month screen's pictures (day pictures, marks, cursor), each decoded once per process and
// pictures folder: a month change redraws all 42 cells, and decoding their PNG files anew each
// time cost about 8 ms a month, more than the month's loads. At most 31 days × 5 kinds and
// the three marks are kept (about 5 MB at 88 × 88 pixels). Main thread only.

#include "platform/graphics/Image.h"

#include <string>

namespace qv {

class CalendarPictures {
public:
    CalendarPictures() = delete;

    // pf::Image::named(name), decoded on the first call for the current pictures folder.
    static pf::Image named(const std::string& name);
};

}  // namespace qv
