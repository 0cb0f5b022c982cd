#pragma once
// A row in a section of a table.

#include <compare>
#include <cstdint>

namespace pf {

struct IndexPath {
    int64_t section = 0;
    int64_t row = 0;

    static constexpr IndexPath forRow(int64_t row, int64_t section) { return {section, row}; }
    constexpr auto operator<=>(const IndexPath&) const = default;
};

}  // namespace pf
