/*
 * Builds the message rows of a chat table and works out their heights. folderListCellFromTableView
 * takes a recycled cell or makes one, fills in the texts, lays it out for the table's width and
 * gives it the row's actions and tag. ShowReadMoreModel measures the text for both the height and
 * the layout, so the two must be given the same width, text and info. The subviews and their tap
 * handlers are made once per cell, while everything that depends on the row is set on each use.
 */
#include "chat/QVChatListCell.h"

#include "storage/schedule/CalendarLogMemoInfo.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace qv {

namespace {

constexpr double kLeftInset = 15;
constexpr double kButtonColumnWidth = 32;

std::shared_ptr<pf::Label> lineLabel(const pf::Font& font) {
    auto label = std::make_shared<pf::Label>();
    label->setNumberOfLines(1);
    label->setFont(font);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

std::shared_ptr<pf::Button> rowButton(const std::string& imageName) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    button->setBackgroundColor(pf::Color::clear());
    button->setBackgroundImage(pf::Image::named(imageName));
    // The image's name doubles as the accessibility label, so renaming an image changes the label
    // too.
    button->setAccessibilityLabel(imageName);
    return button;
}

}  // namespace

QVChatListCell::QVChatListCell() : pf::TableViewCell(pf::TableViewCellStyle::Default, kReuseIdentifier) {}

// Tells a missing record from one without an attachment; a path that is absent or empty counts as
// no attachment.
ShowReadMoreModel::Record QVChatListCell::recordKind(const CalendarLogMemoInfo* info) {
    if (!info) return ShowReadMoreModel::Record::none;
    const bool attached = info->selectFilePath && !info->selectFilePath->empty();
    return attached ? ShowReadMoreModel::Record::withAttachment : ShowReadMoreModel::Record::withoutAttachment;
}

ShowReadMoreModel QVChatListCell::isShowReadMore(const std::string& detail, double tableWidth, const pf::Font& font) {
    return ShowReadMoreModel::measure(detail, tableWidth, font);
}

double QVChatListCell::folderListCellHeight(double tableWidth, const std::string& detail,
                                            const CalendarLogMemoInfo* info) {
    // Measures with the font that makeSubviews gives the text view. Another font here would make
    // the row's height disagree with the frames set in layOut.
    return isShowReadMore(detail, tableWidth, ShowReadMoreModel::textFont()).rowHeight(recordKind(info));
}

std::shared_ptr<QVChatListCell> QVChatListCell::folderListCellFromTableView(
    pf::TableView& table, double tableWidth, const std::string& detail, const std::string& timeAndMember,
    const CalendarLogMemoInfo* info, ButtonAction menuAction, ButtonAction attachAction, int64_t btnTag) {
    // The cast gives null when there is no cell to recycle, and a new one is made.
    auto cell = std::dynamic_pointer_cast<QVChatListCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<QVChatListCell>();
        cell->makeSubviews();
    }
    cell->detailTextView_->setText(detail);
    cell->timeAndMemberLabel_->setText(timeAndMember);
    const ShowReadMoreModel measure = isShowReadMore(detail, tableWidth, cell->detailTextView_->font());
    cell->layOut(tableWidth, measure, recordKind(info));
    // Replaced on each reuse, or a tap would still run the action of the row that the cell showed
    // before.
    cell->menuAction_ = std::move(menuAction);
    cell->attachAction_ = std::move(attachAction);
    // The shared tag tells an action which row was tapped: subtract kButtonTagBase from the
    // sender's tag to get btnTag back.
    const int64_t tag = kButtonTagBase + btnTag;
    cell->readMoreLabel_->setTag(tag);
    cell->menuBtn_->setTag(tag);
    cell->attachBtn_->setTag(tag);
    return cell;
}

// Must run once for each new cell, before any text is set; a second run would add another set of
// views on top of the first.
void QVChatListCell::makeSubviews() {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    detailTextView_ = std::make_shared<pf::TextView>();
    detailTextView_->setTextContainerInset({});
    detailTextView_->setFont(ShowReadMoreModel::textFont());
    detailTextView_->setBackgroundColor(pf::Color::clear());
    detailTextView_->setDataDetectorTypes(pf::DataDetectorTypeAll);
    detailTextView_->setEditable(false);
    detailTextView_->setScrollEnabled(false);
    detailTextView_->setMaximumNumberOfLines(3);
    timeAndMemberLabel_ = lineLabel(pf::Font::boldSystemFont(ShowReadMoreModel::kTextFontSize));
    readMoreLabel_ = lineLabel(ShowReadMoreModel::textFont());
    readMoreLabel_->setTextColor(pf::Color(0.5, 0.5, 0.5));
    readMoreLabel_->setText(pf::localized("chat_menu_msg_continues"));
    menuBtn_ = rowButton("ic_menu_group");
    attachBtn_ = rowButton("icon_open_attachment");
    // Looks up menuAction_ at the moment of the tap, so this one handler serves each row the cell
    // is reused for.
    menuBtn_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control& sender) {
        if (menuAction_) menuAction_(static_cast<pf::Button&>(sender));
    });
    attachBtn_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control& sender) {
        if (attachAction_) attachAction_(static_cast<pf::Button&>(sender));
    });
    // The list's type is spelled out because the elements are pointers to different classes, from
    // which no common type could be deduced.
    for (const std::shared_ptr<pf::View>& view : std::initializer_list<std::shared_ptr<pf::View>>{
             detailTextView_, timeAndMemberLabel_, readMoreLabel_, menuBtn_, attachBtn_}) {
        contentView()->addSubview(view);
    }
}

void QVChatListCell::layOut(double tableWidth, const ShowReadMoreModel& measure, ShowReadMoreModel::Record record) {
    readMoreLabel_->setHidden(!measure.isShowReadMore());
    // Only withoutAttachment hides the button; with none, for a null info, it stays visible.
    attachBtn_->setHidden(record == ShowReadMoreModel::Record::withoutAttachment);
    const double textHeight = measure.textViewHeight();
    detailTextView_->setFrame(pf::Rect(10, 6, tableWidth - 35, textHeight));
    const double y = textHeight + 6;
    readMoreLabel_->setFrame(pf::Rect(kLeftInset, y, 160, ShowReadMoreModel::kLineHeight));
    const double rowHeight = measure.rowHeight(record);
    // The buttons share a column at the right edge: at a table width of 320 it starts at 288.
    const double buttonX = tableWidth - kButtonColumnWidth;
    if (attachBtn_->isHidden()) {
        // A lone menu button is centred: in a row 120 high it spans 40 to 80.
        menuBtn_->setFrame(pf::Rect(buttonX, rowHeight / 2 - 20, kButtonColumnWidth, 40));
    } else {
        // Two buttons are centred at fixed shares of the height. In a row 120 high the menu
        // button's centre is at 34 (14 to 54) and the attachment button's at 86 (70 to 102), so
        // they don't overlap.
        attachBtn_->setFrame(pf::Rect(buttonX, rowHeight * 8.6 / 12 - 16, kButtonColumnWidth, 32));
        menuBtn_->setFrame(pf::Rect(buttonX, rowHeight * 3.4 / 12 - 20, kButtonColumnWidth, 40));
    }
    // A lowered time line sits one line height below the read-more label's top; otherwise it takes
    // that label's own position.
    const double timeY = measure.timeLineLowered(record) ? y + ShowReadMoreModel::kLineHeight : y;
    timeAndMemberLabel_->setFrame(pf::Rect(kLeftInset, timeY, tableWidth - 30, ShowReadMoreModel::kLineHeight));
}

}  // namespace qv
