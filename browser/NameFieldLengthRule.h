#pragma once
// The length rule of the names typed into a folder screen's fields (rename, new folder, search
// and the others): counted in UTF-16 units on the name as it will be sent, i.e. completed with
// the extension of the row the screen has selected (not for a shortcut row, nor without a
// row). Deleting always goes through; an insertion that makes the name too long is refused,
// and the field takes instead the longest start of the inserted text that fits, if any, cut
// between whole characters (never inside a surrogate pair). The work grows with the texts'
// lengths, not with their square: a megabyte pasted is walked a few times. No state; main
// thread.

#include "platform/ui/TextInputTraits.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class fileInformation;

class NameFieldLengthRule {
public:
    NameFieldLengthRule() = delete;

    static constexpr size_t kFieldLimit = 256;
    static constexpr size_t kRenameLimit = 200;
    // A shortcut's name: less its target's extension.
    static constexpr size_t kShortcutRenameLimit = 194;
    static constexpr int64_t kRenameFieldTag = 101011;

    // The limit of the field with the tag: the rename field's by the selected row, else 256.
    static size_t limitFor(int64_t fieldTag, const fileInformation* selectedRow);

    struct Outcome {
        bool acceptEdit = true;
        // When the edit is refused: the text the field takes instead, if any.
        std::optional<std::string> replacementText;
    };

    static Outcome apply(std::string_view current, pf::TextRange range, std::string_view replacement, size_t limit,
                         const fileInformation* selectedRow);
};

}  // namespace qv
