/*
 * Decodes the bytes of a memo and checks the length before it is opened. read adds the alert to
 * what measure finds, while text skips the limit.
 */
#include "storage/chat/MemoOpeningText.h"

#include "common/AlertView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"

namespace qv {

MemoOpeningText::Reading MemoOpeningText::measure(const pf::Bytes& data) {
    Reading reading;
    auto lines = pf::decodeTextFileLines(data, kMaximumUnits);
    // Exactly 100,000 units still pass. Undecodable bytes are accepted too, so callers must check
    // text as well as accepted.
    reading.accepted = !lines || lines->utf16Units <= kMaximumUnits;
    if (lines && reading.accepted) reading.text = std::move(lines->text);
    return reading;
}

std::optional<std::string> MemoOpeningText::text(const pf::Bytes& data) {
    auto lines = pf::decodeTextFileLines(data);
    if (!lines) return std::nullopt;
    return std::move(lines->text);
}

MemoOpeningText::Reading MemoOpeningText::read(const pf::Bytes& data) {
    Reading reading = measure(data);
    if (!reading.accepted) AlertView::alertWithTitle(pf::localized("alert"), pf::localized("message_max_text_count"));
    return reading;
}

}  // namespace qv
