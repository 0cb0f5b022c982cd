/*
 * Decodes a memo's bytes and checks the length of the text. measure() does so silently; read()
 * also alerts the user when the text is too long.
 */
#include "storage/MemoOpeningText.h"

#include "common/AlertView.h"
#include "common/TextHelpers.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"

namespace qv {

MemoOpeningText::Reading MemoOpeningText::measure(const pf::Bytes& data) {
    Reading reading;
    reading.text = decodeTextFileData(data);
    // Undecodable data is accepted with no text, so callers must check text too. Units are UTF-16:
    // an emoji outside the basic plane counts as two.
    reading.accepted = !reading.text || pf::utf16Length(*reading.text) <= kMaximumUnits;
    return reading;
}

MemoOpeningText::Reading MemoOpeningText::read(const pf::Bytes& data) {
    Reading reading = measure(data);
    if (!reading.accepted) AlertView::alertWithTitle(pf::localized("alert"), pf::localized("message_max_text_count"));
    return reading;
}

}  // namespace qv
