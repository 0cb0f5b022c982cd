#pragma once
// ICU regular expressions on UTF-8 text. An invalid pattern is reported, never thrown.

#include "platform/foundation/Types.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class RegularExpression {
public:
    enum Options : unsigned { None = 0, CaseInsensitive = 1, DotMatchesLineSeparators = 2, MultiLine = 4 };

    // nullptr (and an error) when the pattern does not compile.
    static std::unique_ptr<RegularExpression> make(std::string_view pattern, unsigned options = None,
                                                   Error* error = nullptr);
    ~RegularExpression();
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

    // The whole text matches the pattern.
    bool matches(std::string_view text) const;
    // Some part of the text matches.
    bool find(std::string_view text) const;
    // Groups of the first match (0 is the whole match, an unmatched group is empty).
    std::optional<std::vector<std::string>> firstMatch(std::string_view text) const;
    size_t numberOfMatches(std::string_view text) const;
    // Every match replaced by the template ($1 refers to a group).
    std::string replaceAll(std::string_view text, std::string_view replacementTemplate) const;

private:
    struct Impl;
    explicit RegularExpression(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// One-off helpers; an invalid pattern matches nothing.
bool regexMatches(std::string_view pattern, std::string_view text);
bool regexFind(std::string_view pattern, std::string_view text);

}  // namespace pf
