/*
 * Compiles a UTF-8 pattern into an ICU pattern once and runs it over any number of texts. make()
 * builds the object and reports a bad pattern, so the query methods can count on a compiled one.
 * Each query converts its text to UTF-16, makes its own matcher over that string and turns the
 * results back into UTF-8. A failure inside ICU during a query is not reported: it reads as no
 * match, or as unchanged text when replacing.
 */
#include "platform/foundation/RegularExpression.h"

#include "platform/foundation/IcuText.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace pf {
namespace {

using icutext::toUnicode;
using icutext::toUtf8;

// Option bits are tested one by one, so they combine freely, and a bit outside the three is
// ignored.
uint32_t icuFlags(unsigned options) {
    uint32_t flags = 0;
    if (options & RegularExpression::CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & RegularExpression::DotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & RegularExpression::MultiLine) flags |= UREGEX_MULTILINE;
    return flags;
}

}  // namespace

struct RegularExpression::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;

    // A matcher is not shareable between threads, so each call makes its own.
    std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString& input) const {
        // ICU's matcher refers to both the pattern and the input instead of copying them. Callers
        // therefore keep the converted text in a named local that outlives the matcher; a
        // temporary would leave it dangling.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> result(pattern->matcher(input, status));
        if (U_FAILURE(status)) return nullptr;
        return result;
    }
};

RegularExpression::RegularExpression(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr cannot delete the type the header only
// declares.
RegularExpression::~RegularExpression() = default;

std::unique_ptr<RegularExpression> RegularExpression::make(std::string_view pattern, unsigned options,
                                                           Error* error) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toUnicode(pattern), icuFlags(options), parseError, status));
    // The error carries ICU's status as its code and the position ICU stopped at in its message.
    if (U_FAILURE(status) || !compiled) {
        if (error) {
            *error = Error{"RegularExpressionErrorDomain", status,
                           std::string("invalid pattern at offset ") + std::to_string(parseError.offset) + ": " +
                               u_errorName(status),
                           nullptr};
        }
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->pattern = std::move(compiled);
    // The constructor is private, which make_unique could not call.
    return std::unique_ptr<RegularExpression>(new RegularExpression(std::move(impl)));
}

bool RegularExpression::matches(std::string_view text) const {
    icu::UnicodeString input = toUnicode(text);
    auto matcher = impl_->matcher(input);
    UErrorCode status = U_ZERO_ERROR;
    // The status is checked after the call has set it, so a match that ICU gave up on counts as
    // false. The pattern a+ matches "aaa" but not "aab", which find() would accept.
    return matcher && matcher->matches(status) && U_SUCCESS(status);
}

bool RegularExpression::find(std::string_view text) const {
    icu::UnicodeString input = toUnicode(text);
    auto matcher = impl_->matcher(input);
    return matcher && matcher->find();
}

std::optional<std::vector<std::string>> RegularExpression::firstMatch(std::string_view text) const {
    icu::UnicodeString input = toUnicode(text);
    auto matcher = impl_->matcher(input);
    if (!matcher || !matcher->find()) return std::nullopt;
    std::vector<std::string> groups;
    // groupCount() leaves out group 0, hence the <=. The pattern (a)(b)? on "a" gives three
    // entries: "a", "a" and an empty one, so indexes stay equal to group numbers.
    for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString part = matcher->group(group, status);
        groups.push_back(U_SUCCESS(status) ? toUtf8(part) : std::string());
    }
    return groups;
}

size_t RegularExpression::numberOfMatches(std::string_view text) const {
    icu::UnicodeString input = toUnicode(text);
    auto matcher = impl_->matcher(input);
    // Each find() goes on from the end of the match before, so overlapping matches are not
    // counted: aa occurs twice in "aaaaa".
    size_t count = 0;
    while (matcher && matcher->find()) ++count;
    return count;
}

std::string RegularExpression::replaceAll(std::string_view text, std::string_view replacementTemplate) const {
    icu::UnicodeString input = toUnicode(text);
    auto matcher = impl_->matcher(input);
    if (!matcher) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString replaced = matcher->replaceAll(toUnicode(replacementTemplate), status);
    // A template naming a group the pattern lacks fails at the first match, and the caller gets
    // the text back unchanged, just as when nothing matched.
    return U_SUCCESS(status) ? toUtf8(replaced) : std::string(text);
}

// Compiles the pattern anew on each call; code that tests many texts should keep a
// RegularExpression instead.
bool regexMatches(std::string_view pattern, std::string_view text) {
    auto expression = RegularExpression::make(pattern);
    return expression && expression->matches(text);
}

bool regexFind(std::string_view pattern, std::string_view text) {
    auto expression = RegularExpression::make(pattern);
    return expression && expression->find(text);
}

}  // namespace pf
