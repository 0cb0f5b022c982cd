// Text files' bytes as text (pf::decodeTextFileLines, which reads Shift_JIS through a table of
// ICU's mappings) and bytes in a named charset (pf::decodeText, ICU's converter). The input is
// repeated (as often as its first byte says) so that long texts and line ends across the
// copies' edges are read too. Any bytes give the same text, line ends and length from the table
// as from ICU's converter, or nothing from both, and a limit below its length gives its length
// without the text; text decoded from a charset encodes into it and decodes back to the same
// text.

#include "fuzz/FuzzInput.h"
#include "platform/foundation/TextUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t repeats = 1 + data[0] % 64;
    pf::Bytes bytes;
    bytes.reserve((size - 1) * repeats);
    for (size_t i = 0; i < repeats; ++i) bytes.insert(bytes.end(), data + 1, data + size);

    const auto lines = pf::decodeTextFileLines(bytes);
    const auto whole = pf::decodeUtf8OrShiftJis(bytes);
    qvfuzz::require(lines.has_value() == whole.has_value(), "both readers take the same bytes");
    if (lines) {
        qvfuzz::require(lines->text == pf::replaceAll(*whole, "\r\n", "\n"), "the table reads as the converter reads");
        qvfuzz::require(lines->utf16Units == pf::utf16Length(lines->text), "the length counts the text's UTF-16 units");
        const size_t limit = lines->utf16Units - (lines->utf16Units > 0 ? 1 : 0);
        const auto limited = pf::decodeTextFileLines(bytes, limit);
        qvfuzz::require(limited.has_value(), "a limit does not change which bytes are taken");
        qvfuzz::require(lines->utf16Units > limit ? limited->text.empty() && limited->utf16Units > limit
                                                  : limited->text == lines->text,
                        "a text over the limit is measured without its text");
    }

    static const char* const kCharsets[] = {"UTF-8", "Shift_JIS", "ISO-8859-1", "EUC-JP"};
    const std::string charset = kCharsets[data[0] / 64];
    const pf::Bytes piece = qvfuzz::bytesOf(data + 1, size - 1);
    if (const auto text = pf::decodeText(piece, charset)) {
        qvfuzz::require(pf::isValidUtf8(*text), "decoded text is UTF-8");
        const auto encoded = pf::encodeText(*text, charset);
        qvfuzz::require(encoded.has_value(), "decoded text encodes again");
        qvfuzz::require(pf::decodeText(*encoded, charset) == text, "encoded text decodes to itself");
    }
    return 0;
}
