#include "browser/NameFieldLengthRule.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>

namespace qv {

namespace {

size_t fullNameLength(const std::string& candidate, const fileInformation* selectedRow) {
    if (!selectedRow || selectedRow->fileExt == fileInformation::kFileExtShortCut) return pf::utf16Length(candidate);
    return pf::utf16Length(Path::makeSureFileNameInfo(selectedRow, candidate));
}

}  // namespace

NameFieldLengthRule::Outcome NameFieldLengthRule::apply(std::string_view current, pf::TextRange range,
                                                        std::string_view replacement, size_t limit,
                                                        const fileInformation* selectedRow) {
    const size_t currentLength = pf::utf16Length(current);
    const size_t insertedLength = pf::utf16Length(replacement);
    const size_t replaced = range.location > currentLength ? 0 : std::min(range.length, currentLength - range.location);
    const size_t location = std::min(range.location, currentLength);
    const size_t newLength = currentLength - replaced + insertedLength;
    if (newLength < currentLength) return {};

    const std::string candidate = pf::utf16Replace(current, location, replaced, replacement);
    if (fullNameLength(candidate, selectedRow) <= limit) return {newLength <= limit, std::nullopt};

    const size_t excess = newLength > limit ? newLength - limit : 0;
    std::string kept = pf::utf16Prefix(replacement, insertedLength > excess ? insertedLength - excess : 0);
    while (true) {
        std::string shortened = pf::utf16Replace(current, location, replaced, kept);
        if (fullNameLength(shortened, selectedRow) <= limit) {
            if (shortened == current) return {false, std::nullopt};
            return {false, std::move(shortened)};
        }
        if (kept.empty()) return {false, std::nullopt};
        kept = pf::utf16Prefix(kept, pf::utf16Length(kept) - 1);
    }
}

}  // namespace qv
