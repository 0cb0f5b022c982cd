#pragma once
// The length rule of the save-as name field of the page viewer: the name as it will be sent,
// completed with the document's extension unless it already ends in it (case ignored), holds at
// most 200 UTF-16 units. A change that shortens the text always goes through, as does one
// whose result fits. Otherwise the typed or pasted text is cut, from its end, until the result
// fits or nothing of it is left; the field takes that result in place of the change when it
// differs from the old text (so 300 characters pasted into an empty field of a PDF document
// keep 196: with ".pdf" the name is 200). A character is never split. No state; main thread.

#include "platform/ui/TextInputTraits.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class SaveAsNameRule {
public:
    SaveAsNameRule() = delete;

    static constexpr size_t kNameLimit = 200;

    struct Outcome {
        bool acceptEdit = true;
        // When the edit is refused: the text the field takes instead, if any.
        std::optional<std::string> replacementText;
    };

    // `extension` is the document's, without its dot.
    static Outcome apply(std::string_view current, pf::TextRange range, std::string_view replacement,
                         const std::string& extension);
    // The length the name would have when sent.
    static size_t sentLength(const std::string& name, const std::string& extension);
};

}  // namespace qv
