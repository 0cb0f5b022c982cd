#pragma once
// The text of a memo about to open: its bytes decoded (UTF-8, else Shift_JIS, CR LF read as
// LF) and measured in UTF-16 units. A text of more than 100,000 units is refused with the
// alert "alert" / "message_max_text_count"; bytes neither decoding fits give no text (and are
// not refused). No state; main thread (the alert).

#include "platform/foundation/Types.h"

#include <cstddef>
#include <optional>
#include <string>

namespace qv {

class MemoOpeningText {
public:
    MemoOpeningText() = delete;

    static constexpr size_t kMaximumUnits = 100'000;

    struct Reading {
        bool accepted = false;
        std::optional<std::string> text;
    };

    // Decodes and measures; shows the alert for a text over the limit. A refused reading has
    // no text: a text over the limit is measured and never copied.
    static Reading read(const pf::Bytes& data);
    // The same without the alert.
    static Reading measure(const pf::Bytes& data);
    // The decoded text whatever its length.
    static std::optional<std::string> text(const pf::Bytes& data);
};

}  // namespace qv
