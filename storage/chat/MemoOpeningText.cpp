#include "storage/chat/MemoOpeningText.h"

#include "common/AlertView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"

namespace qv {

MemoOpeningText::Reading MemoOpeningText::measure(const pf::Bytes& data) {
    Reading reading;
    auto lines = pf::decodeTextFileLines(data);
    reading.accepted = !lines || lines->utf16Units <= kMaximumUnits;
    if (lines) reading.text = std::move(lines->text);
    return reading;
}

MemoOpeningText::Reading MemoOpeningText::read(const pf::Bytes& data) {
    Reading reading = measure(data);
    if (!reading.accepted) AlertView::alertWithTitle(pf::localized("alert"), pf::localized("message_max_text_count"));
    return reading;
}

}  // namespace qv
