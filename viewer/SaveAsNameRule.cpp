/*
 * Tests one edit of a name field by building the text it would give and measuring it as Path
 * completes it. A result that is too long gets one estimated cut, then single steps, because the
 * estimate leaves the extension out.
 */
#include "viewer/SaveAsNameRule.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>

namespace qv {

size_t SaveAsNameRule::sentLength(const std::string& name, const std::string& extension) {
    return pf::utf16Length(Path::makeSureFileNameDisplayName(name, extension));
}

SaveAsNameRule::Outcome SaveAsNameRule::apply(std::string_view current, pf::TextRange range,
                                              std::string_view replacement, const std::string& extension) {
    const size_t oldLength = pf::utf16Length(current);
    const size_t replacementLength = pf::utf16Length(replacement);
    // Clamped to what lies behind the location, so the subtraction cannot wrap: with 10 units,
    // location 8 and length 5, 2 are removed.
    const size_t removed = std::min(range.length, oldLength - std::min(range.location, oldLength));
    if (oldLength - removed + replacementLength < oldLength) return {};
    const std::string candidate = pf::utf16Replace(current, range.location, range.length, replacement);
    if (sentLength(candidate, extension) <= kNameLimit) return {};

    const size_t candidateLength = pf::utf16Length(candidate);
    // For 80 units added to 150 the excess is 30 and 50 are kept; with ".pdf" that makes 204, and
    // the loop goes down to 46.
    const size_t over = candidateLength > kNameLimit ? candidateLength - kNameLimit : 0;
    std::string kept = replacementLength > over ? pf::utf16Prefix(replacement, replacementLength - over) : std::string();
    std::string text = pf::utf16Replace(current, range.location, range.length, kept);
    while (!kept.empty() && sentLength(text, extension) > kNameLimit) {
        kept = pf::utf16Prefix(kept, pf::utf16Length(kept) - 1);
        text = pf::utf16Replace(current, range.location, range.length, kept);
    }
    Outcome outcome;
    outcome.acceptEdit = false;
    if (text != current) outcome.replacementText = std::move(text);
    return outcome;
}

}  // namespace qv
