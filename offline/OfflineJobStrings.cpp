/*
 * Turns job entries into one saved string and back. format() writes name, status, index and count
 * from left to right; parse() cuts the text at each entry separator, and entryOf() takes the three
 * numbers off the right end, so that what remains is the name, whatever field separators it holds.
 */
#include "offline/OfflineJobStrings.h"

#include <charconv>

namespace qv {

namespace {

// Takes the whole piece or nothing: "12x" stops before the end, an empty text and a number beyond
// int64_t fail, and from_chars accepts neither a leading space nor a plus sign.
std::optional<int64_t> wholeInteger(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Cuts the last "^^<integer>" off the piece; nothing when the piece does not end so.
std::optional<int64_t> takeLastField(std::string_view& piece) {
    // "A^^x^^3^^5^^9" gives 9 and leaves "A^^x^^3^^5"; two more calls give 5 and 3 and leave the
    // name "A^^x".
    const size_t separator = piece.rfind(OfflineJobStrings::kFieldSeparator);
    if (separator == std::string_view::npos) return std::nullopt;
    const auto value = wholeInteger(piece.substr(separator + OfflineJobStrings::kFieldSeparator.size()));
    if (value) piece = piece.substr(0, separator);
    return value;
}

std::optional<OfflineJobStrings::Entry> entryOf(std::string_view piece) {
    const auto count = takeLastField(piece);
    const auto index = count ? takeLastField(piece) : std::nullopt;
    const auto status = index ? takeLastField(piece) : std::nullopt;
    if (!status) return std::nullopt;
    return OfflineJobStrings::Entry{std::string(piece), *status, *index, *count};
}

}  // namespace

std::string OfflineJobStrings::format(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& entry : entries) {
        if (!text.empty()) text += kEntrySeparator;
        text += entry.name;
        for (const int64_t field : {entry.status, entry.downloadIndex, entry.downloadCount}) {
            text += kFieldSeparator;
            text += std::to_string(field);
        }
    }
    return text;
}

std::vector<OfflineJobStrings::Entry> OfflineJobStrings::parse(std::string_view text) {
    std::vector<Entry> entries;
    while (!text.empty()) {
        const size_t separator = text.find(kEntrySeparator);
        // Without a further separator the length is npos, and substr takes the rest.
        if (auto entry = entryOf(text.substr(0, separator))) entries.push_back(std::move(*entry));
        if (separator == std::string_view::npos) break;
        text.remove_prefix(separator + kEntrySeparator.size());
    }
    return entries;
}

std::optional<OfflineJobStrings::Entry> OfflineJobStrings::find(const std::vector<Entry>& entries, const std::string& name) {
    for (const Entry& entry : entries) {
        if (entry.name == name) return entry;
    }
    return std::nullopt;
}

}  // namespace qv
