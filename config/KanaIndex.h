#pragma once
// The index that files a contact under a tab of the phone book, from the first character of
// its reading: 100 × the row (1 to 10) of the kana table that holds the character + its
// position in that row; 1100 for an empty text or a character in no row. The Latin index of
// other languages: 100 × the letter's place for a to z, one more for A to Z; 2700 otherwise.
// Pure functions; any thread.

#include <cstdint>
#include <string_view>

namespace qv {

class KanaIndex {
public:
    KanaIndex() = delete;

    static constexpr int64_t kNoKanaRow = 1100;
    static constexpr int64_t kNoLatinLetter = 2700;

    static int64_t ofKana(std::string_view text);
    static int64_t ofLatin(std::string_view text);
};

}  // namespace qv
