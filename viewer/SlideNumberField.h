#pragma once
// The field of the slide viewer's move dialog, where the new number of the page on screen is
// typed, and its rule: a text that stays in the field is empty or a number from 1 to the page
// count that names a place in the working list; any keystroke that would leave another text
// is refused. The save-as field of the slide save (tag 9891) takes any text. The rule reads
// the viewer's counts at each keystroke through the given function. Main thread only.

#include "platform/ui/TextFieldDelegate.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class SlideNumberField : public pf::TextFieldDelegate {
public:
    static constexpr int64_t kFieldTag = 101019;
    static constexpr int64_t kSaveAsFieldTag = 9891;

    struct Counts {
        int64_t pageCount = 0;
        int64_t listLength = 0;  // the working list's
    };

    explicit SlideNumberField(std::function<Counts()> counts) : counts_(std::move(counts)) {}

    // The text's integer value as the leading digits read it (0 for none); nothing when empty.
    static std::optional<int64_t> numberOf(std::string_view text);
    // The number n of a non-empty text when 1 ≤ n ≤ the page count and n − 1 is a place in the
    // working list.
    static std::optional<int64_t> placeNumber(std::string_view text, Counts counts);

    // textField:shouldChangeCharactersInRange:replacementString:
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;

private:
    std::function<Counts()> counts_;
};

}  // namespace qv
