/*
 * Splits, clamps and edits UTF-8 text whose ranges count UTF-16 units. ICU finds the character
 * boundaries, and deleting and masking build on that split, so a letter with combining marks
 * counts as one. Functions that take a range clamp it first, so a stale selection cannot reach
 * past the text.
 */
#include "platform/ui/TextEditing.h"

#include "platform/foundation/TextUtil.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace pf {

std::vector<std::string> TextEditing::characters(const std::string& text) {
    std::vector<std::string> result;
    if (text.empty()) return result;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without an iterator the whole text counts as one character, so a delete would remove
        // everything before the caret.
        result.push_back(text);
        return result;
    }
    it->setText(unicode);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        std::string character;
        unicode.tempSubStringBetween(start, end).toUTF8String(character);
        result.push_back(std::move(character));
    }
    return result;
}

TextRange TextEditing::clamped(const std::string& text, TextRange range) {
    const size_t length = utf16Length(text);
    const size_t location = std::min(range.location, length);
    // Capping the location first keeps this subtraction from wrapping: in a text of 5 units, {3,
    // 10} becomes {3, 2}.
    return {location, std::min(range.length, length - location)};
}

std::optional<TextRange> TextEditing::rangeToDeleteBackward(const std::string& text, TextRange selection) {
    selection = clamped(text, selection);
    if (selection.length > 0) return selection;
    if (selection.location == 0) return std::nullopt;
    const std::vector<std::string> before = characters(utf16Substring(text, 0, selection.location));
    if (before.empty()) return std::nullopt;
    // The length is in UTF-16 units: with the caret at 2 behind an emoji of two units, the result
    // is {0, 2}.
    const size_t last = utf16Length(before.back());
    return TextRange{selection.location - last, last};
}

std::string TextEditing::replaced(const std::string& text, TextRange range, const std::string& replacement) {
    range = clamped(text, range);
    return utf16Replace(text, range.location, range.length, replacement);
}

std::string TextEditing::masked(const std::string& text) {
    std::string bullets;
    for (size_t i = 0, n = characters(text).size(); i < n; ++i) bullets += "•";
    return bullets;
}

}  // namespace pf
