#include "browser/NameFieldLengthRule.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>

namespace qv {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// UTF-16 units of the UTF-8 character that starts with this byte.
size_t unitsOfLead(char lead) { return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1; }

// The byte offset of the first `units` UTF-16 units; an edge inside a pair moves forward
// when `roundUp`, else back.
size_t byteOffsetOfUnits(std::string_view text, size_t units, bool roundUp) {
    size_t byte = 0, counted = 0;
    while (byte < text.size() && counted < units) {
        const size_t width = unitsOfLead(text[byte]);
        if (counted + width > units && !roundUp) break;
        counted += width;
        ++byte;
        while (byte < text.size() && isContinuationByte(text[byte])) ++byte;
    }
    return byte;
}

// The candidate name before, inside and after the insertion, never joined while it is judged.
struct Candidate {
    std::string_view before, inserted, after;

    bool empty() const { return before.empty() && inserted.empty() && after.empty(); }
    size_t size() const { return before.size() + inserted.size() + after.size(); }
    char at(size_t index) const {
        if (index < before.size()) return before[index];
        index -= before.size();
        return index < inserted.size() ? inserted[index] : after[index - inserted.size()];
    }
    std::string text() const {
        std::string joined;
        joined.reserve(size());
        joined.append(before).append(inserted).append(after);
        return joined;
    }
    // The last `count` bytes.
    std::string tail(size_t count) const {
        std::string out;
        for (size_t index = size() - count; index < size(); ++index) out.push_back(at(index));
        return out;
    }
};

// Whether the candidate's extension, as Path::pathExtension reads it, is `extension` (case
// ignored). Reads only the candidate's end: an extension much longer than `extension`
// cannot match it.
bool hasExtension(const Candidate& name, const std::string& extension) {
    const size_t longest = 4 * extension.size() + 16;
    const size_t total = name.size();
    for (size_t scanned = 0; scanned < total && scanned <= longest; ++scanned) {
        const size_t index = total - 1 - scanned;
        const char c = name.at(index);
        if (c == '/') return false;
        if (c != '.') continue;
        if (index == 0 || name.at(index - 1) == '/') return false;  // a name's leading dot starts no extension
        return pf::equalsCaseInsensitive(name.tail(scanned), extension);
    }
    return false;
}

// The length of the name as it will be sent: completed with the selected row's extension,
// unless that row is a shortcut or there is none.
class FullNameLength {
public:
    explicit FullNameLength(const fileInformation* selectedRow) {
        if (!selectedRow || selectedRow->fileExt == fileInformation::kFileExtShortCut) return;
        extension_ = Path::pathExtension(fileInformation::textOf(selectedRow->displayName));
        completed_ = !extension_.empty();
    }
    size_t of(const Candidate& name, size_t units) const {
        if (!completed_ || name.empty() || hasExtension(name, extension_)) return units;
        return units + 1 + pf::utf16Length(extension_);
    }

private:
    std::string extension_;
    bool completed_ = false;
};

}  // namespace

size_t NameFieldLengthRule::limitFor(int64_t fieldTag, const fileInformation* selectedRow) {
    if (fieldTag != kRenameFieldTag) return kFieldLimit;
    if (!selectedRow || selectedRow->fileExt != fileInformation::kFileExtShortCut) return kRenameLimit;
    const std::string& name = fileInformation::textOf(selectedRow->displayName);
    const std::string target = name.size() >= 5 ? name.substr(0, name.size() - 5) : std::string();
    const size_t extension = pf::utf16Length(Path::pathExtension(target));
    return extension < kShortcutRenameLimit ? kShortcutRenameLimit - extension : 0;
}

// The field's rule, each text walked a bounded number of times: the inserted text is cut to
// the limit by its length, then whole characters are dropped from its end while the name as
// sent (which may gain an extension) is still too long.
NameFieldLengthRule::Outcome NameFieldLengthRule::apply(std::string_view current, pf::TextRange range,
                                                        std::string_view replacement, size_t limit,
                                                        const fileInformation* selectedRow) {
    const size_t currentLength = pf::utf16Length(current);
    const size_t insertedLength = pf::utf16Length(replacement);
    const size_t location = std::min(range.location, currentLength);
    const size_t replaced = std::min(range.length, currentLength - location);
    const size_t newLength = currentLength - replaced + insertedLength;
    if (newLength < currentLength) return {};

    const FullNameLength fullName(selectedRow);
    Candidate candidate{current.substr(0, byteOffsetOfUnits(current, location, false)), replacement,
                        current.substr(byteOffsetOfUnits(current, location + replaced, true))};
    const size_t keptAround = pf::utf16Length(candidate.before) + pf::utf16Length(candidate.after);
    if (fullName.of(candidate, keptAround + insertedLength) <= limit) return {newLength <= limit, std::nullopt};

    const size_t excess = newLength > limit ? newLength - limit : 0;
    const size_t keep = insertedLength > excess ? insertedLength - excess : 0;
    size_t keptBytes = byteOffsetOfUnits(replacement, keep, false);
    size_t keptUnits = pf::utf16Length(replacement.substr(0, keptBytes));
    while (true) {
        candidate.inserted = replacement.substr(0, keptBytes);
        if (fullName.of(candidate, keptAround + keptUnits) <= limit) {
            std::string shortened = candidate.text();
            if (shortened == current) return {false, std::nullopt};
            return {false, std::move(shortened)};
        }
        if (keptBytes == 0) return {false, std::nullopt};
        do {
            --keptBytes;
        } while (keptBytes > 0 && isContinuationByte(replacement[keptBytes]));
        keptUnits -= unitsOfLead(replacement[keptBytes]);
    }
}

}  // namespace qv
