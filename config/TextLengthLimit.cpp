/*
 * Works from unit counts first, so an edit that fits builds no string; an over-limit one is
 * assembled, measured and trimmed further if needed.
 */
#include "config/TextLengthLimit.h"

#include "platform/foundation/TextUtil.h"

namespace qv {

TextLengthLimit::Outcome TextLengthLimit::apply(std::string_view current, pf::TextRange range,
                                                std::string_view replacement, size_t limit) {
    const size_t currentLength = pf::utf16Length(current);
    const size_t replacementLength = pf::utf16Length(replacement);
    // Never exceeds currentLength, so the subtraction below cannot wrap.
    const size_t replaced = range.location > currentLength ? 0 : std::min(range.length, currentLength - range.location);
    const size_t newLength = currentLength - replaced + replacementLength;
    // Shortening passes even above the limit, such as 15 to 14 with limit 10.
    if (newLength < currentLength || newLength <= limit) return {};

    const size_t excess = newLength - limit;
    // Limit 10, 8 units plus 5 inserted: excess 3, so 2 are kept.
    std::string cut = pf::utf16Prefix(replacement, replacementLength > excess ? replacementLength - excess : 0);
    std::string fitted = pf::utf16Replace(current, range.location, replaced, cut);
    while (pf::utf16Length(fitted) > limit && !cut.empty()) {
        cut = pf::utf16Prefix(cut, pf::utf16Length(cut) - 1);
        fitted = pf::utf16Replace(current, range.location, replaced, cut);
    }
    // Text already over the limit can stay too long with nothing inserted; no substitute is then
    // given.
    if (pf::utf16Length(fitted) > limit || fitted == current) return {false, std::nullopt};
    return {false, std::move(fitted)};
}

}  // namespace qv
