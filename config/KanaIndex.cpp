/*
 * Turns the start of a reading into a sortable number: the hundreds give the row or letter, the
 * rest the place within it. ofKana decodes one UTF-8 code point and searches the row table, while
 * ofLatin looks at the first byte alone.
 */
#include "config/KanaIndex.h"

#include <array>
#include <string>

namespace qv {

namespace {

// The ten rows as they are searched, in order.
constexpr std::array<std::u32string_view, 10> kKanaRows = {
    U"あアいイうウえエおオをヲ",
    U"かがカガきぎキギくぐクグけげケゲこごコゴ",
    U"さざサザしじシジすずスズせぜセゼそぞソゾ",
    U"ただタダちぢチヂつづっツヅッてでテデとどトド",
    U"なナにニぬヌねネのノ",
    U"はばぱハバボひびぴヒビピふぶぷフブプへべぺヘベペほぼぽホパポ",
    U"まマみミむムめメもモ",
    U"やヤャゆユュよゃゅょヨョ",
    U"らラりリるルれレろロ",
    U"わワんン",
};

// The first code point of UTF-8 text; nothing for empty or malformed text.
char32_t firstCodePoint(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a text cut off inside a
    // character.
    if (text.size() < static_cast<size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: あ is E3 81 82, so the value goes 0x3, 0xC1,
        // 0x3042.
        value = (value << 6) | (next & 0x3F);
    }
    return value;
}

}  // namespace

int64_t KanaIndex::ofKana(std::string_view text) {
    const char32_t first = firstCodePoint(text);
    if (first == 0) return kNoKanaRow;
    for (size_t row = 0; row < kKanaRows.size(); ++row) {
        const size_t at = kKanaRows[row].find(first);
        // が is at position 1 of the second row and gives 201. A row must stay under 100
        // characters, or its numbers would run into the next row's.
        if (at != std::u32string_view::npos) return 100 * static_cast<int64_t>(row + 1) + static_cast<int64_t>(at);
    }
    return kNoKanaRow;
}

int64_t KanaIndex::ofLatin(std::string_view text) {
    if (text.empty()) return kNoLatinLetter;
    const char first = text[0];
    // b gives 200 and B 201, so both cases of a letter sort together.
    if (first >= 'a' && first <= 'z') return 100 * (first - 'a' + 1);
    if (first >= 'A' && first <= 'Z') return 100 * (first - 'A' + 1) + 1;
    return kNoLatinLetter;
}

}  // namespace qv
