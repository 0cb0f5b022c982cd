#pragma once
// Shift_JIS read through a table of ICU's own mappings: each single byte and each two-byte
// sequence that ICU's strict "Shift_JIS" converter turns into one character of the Basic
// Multilingual Plane, with its UTF-8 bytes, made once a process (about 16,000 two-byte
// conversions) and read-only after. The converter keeps no state between characters, so a text
// of such sequences reads as ICU reads it, without a UTF-16 step; a byte the table does not hold
// (an invalid or unmapped sequence, or a character outside the plane) leaves the reading to
// ICU. Any thread.

#include "platform/foundation/TextUtil.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pf {

class ShiftJisTable {
public:
    // The table, made on first use.
    static const ShiftJisTable& shared();

    // The bytes appended to `lines` as UTF-8 with CR LF read as LF, their UTF-16 units counted;
    // reading stops once more than `maximumUnits` are counted. False, with `lines` as it was
    // given, when a byte sequence is not in the table.
    bool appendLines(std::string_view bytes, size_t maximumUnits, TextFileText& lines) const;

private:
    ShiftJisTable();

    // An entry: a character's UTF-8 bytes in its low three bytes, their count in the top byte;
    // 0 when the sequence is not in the table.
    static constexpr uint32_t kNoEntry = 0;

    std::array<uint32_t, 256> single_{};
    // The row of each lead byte in pairs_, or -1.
    std::array<int16_t, 256> leadRow_{};
    std::vector<uint32_t> pairs_;
};

}  // namespace pf
