#pragma once
// The length rule of the memo and binder name fields: 200 UTF-16 units for the field tagged
// 1000, 256 for any other, measured on the name with ".txt" ensured. Shortening always goes
// through; a change that would make the name too long is refused and the field takes the
// longest start of the inserted text that fits instead (never splitting a character).
// No state; main thread.

#include "platform/ui/TextInputTraits.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pf {
class TextField;
}

namespace qv {

class MemoNameField {
public:
    MemoNameField() = delete;

    static constexpr int64_t kNameFieldTag = 1000;
    static constexpr size_t kNameFieldLimit = 200;
    static constexpr size_t kOtherFieldLimit = 256;

    // The name with ".txt" added unless it ends so in any letter case.
    static std::string withTxtExtension(const std::string& name);
    // shouldChangeCharactersInRange: whether the typed change itself goes through.
    static bool shouldChange(pf::TextField& field, pf::TextRange range, const std::string& replacement);
};

}  // namespace qv
