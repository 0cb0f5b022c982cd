// The chat message row: the heights and places that follow from a text's measure (the rules
// take the measured height, so they are tested without fonts), and the cell laid out from real
// measures.

#include "chat/QVChatListCell.h"
#include "chat/ShowReadMoreModel.h"
#include "storage/schedule/CalendarLogMemoInfo.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::test {
namespace {

using Record = ShowReadMoreModel::Record;

// One row of the table: the measured text height and its length in UTF-16 units go in, and the
// last four fields are what the rules must give back for that record kind.
struct HeightCase {
    const char* what;
    double measuredHeight;
    size_t units;
    Record record;
    double rowHeight;
    bool readMore;
    double textViewHeight;
    bool timeLineLowered;
};

// The rows sit on both sides of each limit. Up to 18 the text view is 20 high, up to 36 it is 37,
// and above that it stays at 54. "Read more" starts above 54 or at 256 units. Without it the row
// is the text view plus 30, such as 37 + 30 = 67, and a one-line row gains 18 more unless the
// record has no attachment, so 20 + 30 + 18 = 68.
TEST(ChatRows, HeightRulesAroundEachStep) {
    const HeightCase cases[] = {
        {"empty, no record", 0, 0, Record::none, 68, false, 20, true},
        {"empty, no attachment", 0, 0, Record::withoutAttachment, 50, false, 20, false},
        {"empty, attachment", 0, 0, Record::withAttachment, 68, false, 20, true},
        {"one line, no record", 18, 10, Record::none, 68, false, 20, true},
        {"one line, no attachment", 18, 10, Record::withoutAttachment, 50, false, 20, false},
        {"one line, attachment", 18, 10, Record::withAttachment, 68, false, 20, true},
        {"just over one line", 18.5, 40, Record::withoutAttachment, 67, false, 37, false},
        {"two lines", 36, 60, Record::withAttachment, 67, false, 37, false},
        {"just over two lines", 37, 90, Record::withoutAttachment, 84, false, 54, false},
        {"three lines", 54, 120, Record::withAttachment, 84, false, 54, false},
        {"just over three lines", 54.5, 150, Record::withoutAttachment, 102, true, 54, true},
        {"255 units in one line", 18, 255, Record::withoutAttachment, 50, false, 20, false},
        {"256 units in one line", 18, 256, Record::withoutAttachment, 85, true, 20, true},
        {"256 units in one line, attachment", 18, 256, Record::withAttachment, 85, true, 20, true},
        {"300 units in three lines", 54, 300, Record::withoutAttachment, 85, true, 54, true},
        {"300 units over three lines", 72, 300, Record::withAttachment, 102, true, 54, true},
    };
    for (const HeightCase& c : cases) {
        // The case name is added to each failure message, since the expectations below are the
        // same lines for the whole table.
        SCOPED_TRACE(c.what);
        // The width of 200 is a filler: the expected values differ only by height, units and
        // record.
        const ShowReadMoreModel measure(pf::Size{200, c.measuredHeight}, c.units);
        EXPECT_EQ(measure.rowHeight(c.record), c.rowHeight);
        EXPECT_EQ(measure.isShowReadMore(), c.readMore);
        EXPECT_EQ(measure.textViewHeight(), c.textViewHeight);
        EXPECT_EQ(measure.timeLineLowered(c.record), c.timeLineLowered);
    }
}

TEST(ChatRows, MeasureCountsUtf16UnitsAndMeasuresNothingEmpty) {
    // Empty text gives a zero size, the same input as the "empty" rows of the table above.
    const ShowReadMoreModel empty = ShowReadMoreModel::measure("", 320, ShowReadMoreModel::textFont());
    EXPECT_EQ(empty.detailTextSize(), (pf::Size{0, 0}));
    EXPECT_FALSE(empty.isShowReadMore());

    // 128 characters outside the basic plane are 256 units: past the name's limit.
    std::string astral;
    // Each of these characters takes four bytes in UTF-8 and a surrogate pair in UTF-16, so 128 of
    // them make 256 units. A count of characters would give 128 and stay below the limit.
    for (int i = 0; i < 128; ++i) astral += "\xF0\x9F\x98\x80";
    EXPECT_TRUE(ShowReadMoreModel::measure(astral, 320, ShowReadMoreModel::textFont()).isOverNameLimit());
    // The other side of the limit: 255 units still fit.
    EXPECT_FALSE(ShowReadMoreModel::measure(std::string(255, 'a'), 320, ShowReadMoreModel::textFont()).isOverNameLimit());

    const ShowReadMoreModel oneLine = ShowReadMoreModel::measure("Lunch?", 320, ShowReadMoreModel::textFont());
    // Real fonts decide the exact height, so the test gives bounds instead of a number.
    EXPECT_GT(oneLine.detailTextSize().height, 0);
    EXPECT_LE(oneLine.detailTextSize().height, ShowReadMoreModel::kLineHeight);
    const ShowReadMoreModel narrow = ShowReadMoreModel::measure("one two three four five six", 100, ShowReadMoreModel::textFont());
    EXPECT_GT(narrow.detailTextSize().height, ShowReadMoreModel::kLineHeight);
    // The text wraps within the row width less the inset, so the measured width must not pass
    // that.
    EXPECT_LE(narrow.detailTextSize().width, 100 - ShowReadMoreModel::kTextInsetFromRowWidth);
}

// The attachment is set even when it is empty. The plain message below gets a height of 50, so an
// empty path counts as no attachment.
std::shared_ptr<CalendarLogMemoInfo> message(const std::string& text, const std::string& attachment) {
    auto record = std::make_shared<CalendarLogMemoInfo>();
    record->fileName = text;
    record->selectFilePath = attachment;
    return record;
}

TEST(ChatRows, CellPlacesFollowTheMeasure) {
    pf::TableView table(pf::Rect(0, 0, 320, 480));
    const double width = 320;
    const auto plain = message("Lunch?", "");
    const auto attached = message("Lunch?", "/SHAREFILE/Team/Handbook.pdf");

    EXPECT_EQ(QVChatListCell::folderListCellHeight(width, "Lunch?", plain.get()), 50);
    EXPECT_EQ(QVChatListCell::folderListCellHeight(width, "Lunch?", attached.get()), 68);
    // A null record is accepted and gives the taller one-line row, as the "no record" cases do.
    EXPECT_EQ(QVChatListCell::folderListCellHeight(width, "", nullptr), 68);

    int menuTaps = 0;
    // The last argument is 3 and the menu button's tag becomes 2003. The handler adds 1 only for
    // that tag, so the count also shows which button sent the tap.
    auto cell = QVChatListCell::folderListCellFromTableView(
        table, width, "Lunch?", "12:30  bob", plain.get(), [&](pf::Button& sender) { menuTaps += sender.tag() == 2003; },
        nullptr, 3);
    EXPECT_TRUE(cell->attachBtn()->isHidden());
    EXPECT_FALSE(cell->menuBtn()->isHidden());
    EXPECT_TRUE(cell->readMoreLabel()->isHidden());
    // The time line starts 24 above the row's bottom in all three layouts of this test: 50 - 24 =
    // 26 here, 68 - 24 = 44 with an attachment and 102 - 24 = 78 for the cut text.
    EXPECT_EQ(cell->timeAndMemberLabel()->frame(), pf::Rect(15, 26, 290, 18));
    // The button touches the right edge (320 - 32 = 288) and is centred in the 50 high row: (50 -
    // 40) / 2 = 5.
    EXPECT_EQ(cell->menuBtn()->frame(), pf::Rect(288, 5, 32, 40));
    EXPECT_EQ(cell->menuBtn()->tag(), 2003);
    EXPECT_EQ(cell->detailTextView()->dataDetectorTypes(), pf::DataDetectorTypeAll);
    EXPECT_FALSE(cell->detailTextView()->isEditable());
    cell->menuBtn()->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_EQ(menuTaps, 1);

    // With an attachment the time line is one line lower and both buttons share the row.
    cell = QVChatListCell::folderListCellFromTableView(table, width, "Lunch?", "12:30  bob", attached.get(), nullptr,
                                                       nullptr, 0);
    EXPECT_FALSE(cell->attachBtn()->isHidden());
    EXPECT_EQ(cell->timeAndMemberLabel()->frame(), pf::Rect(15, 44, 290, 18));
    // The buttons are placed at fractions of the row height, which gives tops of about 32.73 and
    // -0.73, so the comparison allows for rounding.
    EXPECT_NEAR(cell->attachBtn()->frame().origin.y, 68 * 8.6 / 12 - 16, 1e-9);
    EXPECT_NEAR(cell->menuBtn()->frame().origin.y, 68 * 3.4 / 12 - 20, 1e-9);
    EXPECT_EQ(cell->attachBtn()->frame().origin.x, 288);

    // A text past the name's limit shows the "continues" line, the time line below it.
    const std::string longText(300, 'w');
    const auto cut = message(longText, "");
    cell = QVChatListCell::folderListCellFromTableView(table, width, longText, "t", cut.get(), nullptr, nullptr, 1);
    EXPECT_FALSE(cell->readMoreLabel()->isHidden());
    EXPECT_EQ(cell->readMoreLabel()->text(), pf::localized("chat_menu_msg_continues"));
    // The "continues" line is 18 high and ends where the time line begins: 60 + 18 = 78.
    EXPECT_EQ(cell->readMoreLabel()->frame(), pf::Rect(15, 60, 160, 18));
    EXPECT_EQ(cell->timeAndMemberLabel()->frame(), pf::Rect(15, 78, 290, 18));
    // 102 is the height for text that passes both limits: more than 255 units and more than three
    // lines.
    EXPECT_EQ(QVChatListCell::folderListCellHeight(width, longText, cut.get()), 102);
    // The text itself stops after its three lines, above the "continues" line.
    EXPECT_EQ(cell->detailTextView()->maximumNumberOfLines(), 3);
    // The limit is 60 - 6 = 54, the text view height for three lines.
    EXPECT_LE(cell->detailTextView()->sizeThatFits({width - 35, 0}).height, cell->readMoreLabel()->frame().minY() - 6);
}

}  // namespace
}  // namespace qv::test
