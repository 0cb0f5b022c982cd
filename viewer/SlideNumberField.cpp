/*
 * Judges each edit by the text it would leave behind, not by the characters typed. The delegate
 * method builds that text, then placeNumber reads its number and holds it against the counts as
 * they are at that moment.
 */
#include "viewer/SlideNumberField.h"

#include "platform/foundation/TextUtil.h"
#include "platform/ui/TextField.h"

#include <charconv>
#include <limits>

namespace qv {

std::optional<int64_t> SlideNumberField::numberOf(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too long for 64 bits becomes the largest value, which placeNumber then refuses as
    // beyond the page count.
    if (error == std::errc::result_out_of_range) return std::numeric_limits<int64_t>::max();
    if (error != std::errc() || end == text.data()) return 0;
    return value;
}

std::optional<int64_t> SlideNumberField::placeNumber(std::string_view text, Counts counts) {
    const auto number = numberOf(text);
    // With 5 pages and a list of 4 records, 4 passes as place 3, while 5 is refused because place
    // 4 does not exist.
    if (!number || *number < 1 || *number > counts.pageCount || *number - 1 >= counts.listLength) return std::nullopt;
    return number;
}

bool SlideNumberField::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                     const std::string& replacement) {
    if (field.tag() == kSaveAsFieldTag) return true;
    const std::string after = pf::utf16Replace(field.text(), range.location, range.length, replacement);
    if (after.empty()) return true;
    // Without a counts function both counts are 0, so any non-empty text is refused.
    return placeNumber(after, counts_ ? counts_() : Counts{}).has_value();
}

}  // namespace qv
