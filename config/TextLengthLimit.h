#pragma once
// The length rule of the sign-in screens' text fields, counted in UTF-16 units: an edit that
// shortens the text or keeps it within the limit goes through; a longer one is refused, and
// the field takes instead the text with as much of the replacement as fits (none when nothing
// of it fits). No state; any thread.

#include "platform/ui/TextInputTraits.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class TextLengthLimit {
public:
    TextLengthLimit() = delete;

    struct Outcome {
        bool acceptEdit = true;
        // When the edit is refused: the text the field takes instead, if any.
        std::optional<std::string> replacementText;
    };

    static Outcome apply(std::string_view current, pf::TextRange range, std::string_view replacement, size_t limit);
};

}  // namespace qv
