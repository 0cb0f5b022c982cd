#pragma once
// The measure of a chat message's text in its row, and the row heights and line places that
// follow from it. A text is laid out at the row's width less 45 in the message font (system,
// 14 points; one line is 18 points high) and is cut in the row (the "continues" line shown)
// when it takes more than three lines or has more than 255 UTF-16 units: the post's name
// holds at most the first 256 units of a text, so 256 or more means the rest is on the server.
//
// The rules take the measured height as input; `measure` is the one place that lays text out.
// A plain value, copied whole. Any thread.

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <string>

namespace qv {

class ShowReadMoreModel {
public:
    static constexpr double kTextFontSize = 14;
    static constexpr double kLineHeight = 18;
    static constexpr double kTwoLinesHeight = 36;
    static constexpr double kThreeLinesHeight = 54;
    static constexpr double kTextInsetFromRowWidth = 45;
    static constexpr size_t kNameTextLimit = 255;

    // What the row knows of its message's record.
    enum class Record { none, withoutAttachment, withAttachment };

    ShowReadMoreModel() = default;
    // A text of `utf16Length` units whose box measured `detailTextSize`.
    ShowReadMoreModel(pf::Size detailTextSize, size_t utf16Length);

    // isShowReadMore:tableViewWidth:font: (an empty text measures nothing).
    [[nodiscard]] static ShowReadMoreModel measure(const std::string& text, double tableWidth, const pf::Font& font);
    [[nodiscard]] static pf::Font textFont() { return pf::Font::systemFont(kTextFontSize); }

    bool isShowReadMore() const { return showReadMore_; }
    pf::Size detailTextSize() const { return detailTextSize_; }
    bool isEmptyText() const { return utf16Length_ == 0; }
    bool isOverNameLimit() const { return utf16Length_ > kNameTextLimit; }

    // folderListCellHeight: the row's height for this measure and record.
    [[nodiscard]] double rowHeight(Record record) const;
    // The text view's height: three, two or one line.
    [[nodiscard]] double textViewHeight() const;
    // Whether the time-and-author line sits one line lower (below the "continues" line or, for
    // a one-line text, level with a row that has room for the attachment button).
    [[nodiscard]] bool timeLineLowered(Record record) const;

private:
    bool measuresOneLine() const { return detailTextSize_.height <= kLineHeight; }

    pf::Size detailTextSize_;
    size_t utf16Length_ = 0;
    bool showReadMore_ = false;
};

}  // namespace qv
