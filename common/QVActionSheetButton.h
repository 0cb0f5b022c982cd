#pragma once
// One row of the table action sheet: its text and whether it reacts to a tap.

#include <string>

namespace qv {

struct QVActionSheetButton {
    std::string title;
    bool enable = true;
};

}  // namespace qv
