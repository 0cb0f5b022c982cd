/*
 * Builds a lookup table by asking ICU to convert each single byte and byte pair, then decodes
 * Shift_JIS text with it straight into UTF-8. The constructor fills the table once, and
 * appendLines() just reads it. Decoding gathers output in a stack buffer and gives up, restoring
 * the caller's text, at the first sequence without an entry.
 */
#include "platform/foundation/ShiftJisTable.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <bit>
#include <cstring>
#include <memory>

namespace pf {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// The first UTF-8 byte sits lowest, so copying the word puts the bytes in order: U+3042 is E3 81
// 82 and becomes 0x038281E3. Even U+0000 gives 0x01000000, distinct from kNoEntry.
uint32_t entryOf(UChar c) {
    if (c < 0x80) return (1u << 24) | c;
    if (c < 0x800) return (2u << 24) | (0xC0u | (c >> 6)) | ((0x80u | (c & 0x3Fu)) << 8);
    return (3u << 24) | (0xE0u | (c >> 12)) | ((0x80u | ((c >> 6) & 0x3Fu)) << 8) | ((0x80u | (c & 0x3Fu)) << 16);
}

// The entry of one whole sequence as ICU's converter reads it alone, or none.
uint32_t converted(UConverter* converter, const char* bytes, int32_t length) {
    std::array<UChar, 4> units{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t made = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes, length, &status);
    // Just one UTF-16 unit that is no surrogate is accepted, which lets appendLines() count one
    // unit per entry.
    if (U_FAILURE(status) || made != 1 || U16_IS_SURROGATE(units[0])) return 0;
    return entryOf(units[0]);
}

constexpr size_t kOutputChunk = 3 * 8192;
// An entry's bytes are written by copying the whole word: its low byte first.
static_assert(std::endian::native == std::endian::little);

}  // namespace

const ShiftJisTable& ShiftJisTable::shared() {
    static const ShiftJisTable table;
    return table;
}

ShiftJisTable::ShiftJisTable() {
    // Zero is a valid row number, so the empty mark has to be filled in.
    leadRow_.fill(-1);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("Shift_JIS", &status));
    if (U_SUCCESS(status)) {
        // ICU's default is to substitute a replacement character for bad bytes, which would enter
        // the table as a real mapping.
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    if (U_FAILURE(status)) return;  // an empty table: ICU reads every text
    for (int lead = 0; lead < 256; ++lead) {
        const char byte = static_cast<char>(lead);
        single_[static_cast<size_t>(lead)] = converted(converter.get(), &byte, 1);
        // A byte that is a character by itself is not tried as a lead byte.
        if (single_[static_cast<size_t>(lead)] != kNoEntry) continue;
        std::array<uint32_t, 256> row{};
        bool any = false;
        for (int trail = 0; trail < 256; ++trail) {
            const char pair[2] = {byte, static_cast<char>(trail)};
            row[static_cast<size_t>(trail)] = converted(converter.get(), pair, 2);
            any = any || row[static_cast<size_t>(trail)] != kNoEntry;
        }
        if (!any) continue;
        // The row number is taken before the row is added: the first lead byte gets 0, the next
        // 256 / 256 = 1.
        leadRow_[static_cast<size_t>(lead)] = static_cast<int16_t>(pairs_.size() / 256);
        pairs_.insert(pairs_.end(), row.begin(), row.end());
    }
}

bool ShiftJisTable::appendLines(std::string_view bytes, size_t maximumUnits, TextFileText& lines) const {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    const size_t textBefore = lines.text.size();
    size_t units = lines.utf16Units;
    // Each entry is written whole (four bytes) and the output moves on by its length.
    std::array<char, kOutputChunk + sizeof(uint32_t)> chunk;
    char* out = chunk.data();
    const auto flush = [&] {
        lines.text.append(chunk.data(), static_cast<size_t>(out - chunk.data()));
        out = chunk.data();
    };
    size_t index = 0;
    while (index < size) {
        const unsigned char byte = in[index];
        uint32_t entry = single_[byte];
        if (entry != kNoEntry) {
            ++index;
            // The CR is skipped uncounted and the LF follows in the next round, so "a\r\nb" makes
            // three units. A CR without an LF after it is kept.
            if (byte == '\r' && index < size && in[index] == '\n') continue;
        } else {
            const int16_t row = leadRow_[byte];
            entry = row < 0 || index + 1 >= size ? kNoEntry : pairs_[static_cast<size_t>(row) * 256 + in[index + 1]];
            if (entry == kNoEntry) {
                // Drops what earlier flushes appended; the unit count was kept in a local and
                // needs no undoing.
                lines.text.resize(textBefore);
                return false;
            }
            index += 2;
        }
        // Up to three of the four bytes count, and the next entry overwrites the rest. The
        // buffer's extra four bytes hold the copy that starts just below kOutputChunk.
        std::memcpy(out, &entry, sizeof entry);
        out += entry >> 24;
        // Stops after writing the unit that passes the limit, so a count above maximumUnits tells
        // the caller the text was too long. Bytes beyond that point are not checked.
        if (++units > maximumUnits) break;
        if (static_cast<size_t>(out - chunk.data()) >= kOutputChunk) flush();
    }
    flush();
    lines.utf16Units = units;
    return true;
}

}  // namespace pf
