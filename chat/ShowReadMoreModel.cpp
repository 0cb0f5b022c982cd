/*
 * Turns the measured size and length of a text into a row height, a text view height and the place
 * of the time line. Both inputs are fixed at construction, and the rules compare them with the
 * header's limits, so no rule measures the text again.
 */
#include "chat/ShowReadMoreModel.h"

#include "platform/foundation/TextUtil.h"

namespace qv {

namespace {

constexpr double kEmptyOrAttachedRowHeight = 68;
constexpr double kOneLineRowHeight = 50;
constexpr double kTwoLinesRowHeight = 67;
constexpr double kThreeLinesRowHeight = 84;
constexpr double kLongNameRowHeight = 85;
constexpr double kCutRowHeight = 102;

double oneLineRowHeight(ShowReadMoreModel::Record record) {
    return record == ShowReadMoreModel::Record::withoutAttachment ? kOneLineRowHeight : kEmptyOrAttachedRowHeight;
}

}  // namespace

// Either limit alone cuts the text: 256 units that measure only 18 high still count as cut.
ShowReadMoreModel::ShowReadMoreModel(pf::Size detailTextSize, size_t utf16Length)
    : detailTextSize_(detailTextSize),
      utf16Length_(utf16Length),
      showReadMore_(utf16Length > 0 && (detailTextSize.height > kThreeLinesHeight || utf16Length > kNameTextLimit)) {}

ShowReadMoreModel ShowReadMoreModel::measure(const std::string& text, double tableWidth, const pf::Font& font) {
    if (text.empty()) return {};
    pf::TextLayout layout;
    layout.usesLineFragmentOrigin = true;
    const pf::Rect box = font.boundingRect(text, pf::Size{tableWidth - kTextInsetFromRowWidth, 0}, layout);
    return ShowReadMoreModel(box.size, pf::utf16Length(text));
}

// The order decides: a height of 72 gives 102 whatever the length, while 300 units at 54 give 85
// and 100 units at 54 give 84. Limits are inclusive, so exactly 36 is still two lines.
double ShowReadMoreModel::rowHeight(Record record) const {
    if (isEmptyText()) return oneLineRowHeight(record);
    const double h = detailTextSize_.height;
    if (h > kThreeLinesHeight) return kCutRowHeight;
    if (isOverNameLimit()) return kLongNameRowHeight;
    if (h > kTwoLinesHeight) return kThreeLinesRowHeight;
    if (h > kLineHeight) return kTwoLinesRowHeight;
    return oneLineRowHeight(record);
}

double ShowReadMoreModel::textViewHeight() const {
    const double h = detailTextSize_.height;
    if (h > kTwoLinesHeight) return 54;
    if (h > kLineHeight) return 37;
    return 20;
}

bool ShowReadMoreModel::timeLineLowered(Record record) const {
    if (showReadMore_) return true;
    const bool shortOneLine = isEmptyText() || (measuresOneLine() && !isOverNameLimit());
    return shortOneLine && record != Record::withoutAttachment;
}

}  // namespace qv
