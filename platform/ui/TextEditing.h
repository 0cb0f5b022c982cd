#pragma once
// Editing steps shared by text inputs, on UTF-8 text with UTF-16 ranges.

#include "platform/ui/TextInputTraits.h"

#include <optional>
#include <string>
#include <vector>

namespace pf {

class TextEditing {
public:
    // The user-perceived characters (grapheme clusters) of a text.
    static std::vector<std::string> characters(const std::string& text);
    // What delete-backward removes: the selection, else the character before the caret;
    // nullopt at the start of the text.
    static std::optional<TextRange> rangeToDeleteBackward(const std::string& text, TextRange selection);
    // The selection clamped to the text.
    static TextRange clamped(const std::string& text, TextRange range);
    // The text with `range` replaced; the caret goes after the replacement.
    static std::string replaced(const std::string& text, TextRange range, const std::string& replacement);
    // Bullets in place of each character, as secure entry shows a text.
    static std::string masked(const std::string& text);
};

}  // namespace pf
