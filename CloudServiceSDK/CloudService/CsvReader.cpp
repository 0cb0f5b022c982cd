/*
 * Splits CSV text into records of fields. parse checks the encoding, then moves one shared
 * position through the text: readField stops on the character that ended a field, and parse
 * decides whether that means another field or the end of the record. The first error ends the
 * parse, and the records read so far are dropped.
 */
#include "CloudServiceSDK/CloudService/CsvReader.h"

#include "platform/foundation/TextUtil.h"

namespace qv {

namespace {

// Always returns false so that a caller can report and return in one statement. The error pointer
// may be null.
bool fail(pf::Error* error, CsvReader::ErrorCode code, const char* message) {
    if (error) *error = pf::Error{CsvReader::kErrorDomain, code, message, nullptr};
    return false;
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// Reads one field starting at `at`; leaves `at` on the separator, line end or end of text.
bool readField(std::string_view text, size_t& at, std::string& field, pf::Error* error) {
    field.clear();
    if (at < text.size() && text[at] == '"') {
        ++at;
        for (;;) {
            const size_t quote = text.find('"', at);
            if (quote == std::string_view::npos) return fail(error, CsvReader::kUnterminatedQuote, "unterminated quote");
            field.append(text.substr(at, quote - at));
            at = quote + 1;
            // A doubled quote stands for one quote: "a""b" is read as a, then a quote, then b.
            if (at < text.size() && text[at] == '"') {
                field.push_back('"');
                ++at;
                continue;
            }
            break;
        }
        if (at < text.size() && text[at] != ',' && !isLineEnd(text[at])) {
            return fail(error, CsvReader::kTextAfterQuote, "text after a closing quote");
        }
        return true;
    }
    // Quotes inside an unquoted field are ordinary characters.
    const size_t start = at;
    while (at < text.size() && text[at] != ',' && !isLineEnd(text[at])) ++at;
    field.assign(text.substr(start, at - start));
    return true;
}

}  // namespace

std::optional<std::vector<CsvReader::Record>> CsvReader::parse(std::string_view text, pf::Error* error) {
    // In valid UTF-8 the bytes of a multibyte character never equal a comma, quote or line end, so
    // the text can be scanned byte by byte.
    if (!pf::isValidUtf8(text)) {
        fail(error, kNotUtf8, "not UTF-8");
        return std::nullopt;
    }
    std::vector<Record> records;
    size_t at = 0;
    while (at < text.size()) {
        Record record;
        std::string field;
        for (;;) {
            if (!readField(text, at, field, error)) return std::nullopt;
            record.push_back(std::move(field));
            if (at < text.size() && text[at] == ',') {
                // After a comma another field is always read, so "a," gives two fields, the second
                // empty.
                ++at;
                continue;
            }
            break;
        }
        // CR, LF and CRLF each end one record. A final line end adds no record, but a blank line
        // gives one with a single empty field.
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace qv
