/*
 * Fills the four text lines and the button of a table row. The factory takes a cell from the
 * table's pool, or makes one, and then sets its background, texts, button tag and action, so a
 * reused cell keeps none of these from its previous row. Subviews are made once in the
 * constructor, and their frames are worked out from the cell's current width at each layout pass.
 */
#include "browser/QVNetPrintListCell.h"

#include "common/QVCommon.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

std::shared_ptr<pf::Label> printRowLabel(bool bold, pf::LineBreakMode lineBreak) {
    auto label = std::make_shared<pf::Label>();
    label->setFont(bold ? pf::Font::boldSystemFont(14) : pf::Font::systemFont(14));
    label->setBackgroundColor(pf::Color::clear());
    label->setLineBreakMode(lineBreak);
    return label;
}

}  // namespace

QVNetPrintListCell::QVNetPrintListCell()
    : pf::TableViewCell(pf::TableViewCellStyle::Default, std::string(kReuseIdentifier)) {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    lab1_ = printRowLabel(true, pf::LineBreakMode::TruncateMiddle);
    lab2_ = printRowLabel(true, pf::LineBreakMode::TruncateTail);
    lab3_ = printRowLabel(false, pf::LineBreakMode::TruncateMiddle);
    lab4_ = printRowLabel(false, pf::LineBreakMode::TruncateTail);
    optionBtn_ = std::make_shared<pf::Button>();
    optionBtn_->setImage(pf::Image::named("close_button_IOS7"));
    optionBtn_->setAccessibilityLabel("close_button_IOS7");
    // Added once per cell. The handler looks up action_ at the tap, so refilling a cell changes
    // what the button does without adding a second target. An empty action makes the tap do
    // nothing.
    optionBtn_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control& sender) {
        if (action_) action_(static_cast<pf::Button&>(sender));
    });
    for (const auto& view : {std::static_pointer_cast<pf::View>(lab1_), std::static_pointer_cast<pf::View>(lab2_),
                             std::static_pointer_cast<pf::View>(lab3_), std::static_pointer_cast<pf::View>(lab4_),
                             std::static_pointer_cast<pf::View>(optionBtn_)}) {
        contentView()->addSubview(view);
    }
}

std::shared_ptr<QVNetPrintListCell> QVNetPrintListCell::folderListCellFromTableView(
    pf::TableView* table, const std::string& lab1text, const std::string& lab2text, const std::string& lab3text,
    const std::string& lab4text, Action action, int64_t btnTag) {
    if (!table) return nullptr;
    // The cast gives null both for an empty pool and for a cell of another class; either way a new
    // cell is made.
    auto cell = std::dynamic_pointer_cast<QVNetPrintListCell>(
        table->dequeueReusableCellWithIdentifier(std::string(kReuseIdentifier)));
    // Plain new, because std::make_shared cannot reach the private constructor.
    if (!cell) cell = std::shared_ptr<QVNetPrintListCell>(new QVNetPrintListCell());
    cell->setBackgroundColor(cell->isSelected() ? QVCommon::getToolBarColor() : QVCommon::dynamicWhiteColor());
    cell->setTimeAndSize(lab1text);
    cell->setInfoName(lab2text);
    cell->setAuthor(lab3text);
    cell->lab4_->setText(lab4text);
    // The action receives the button, so this tag is how it can tell which row was tapped.
    cell->optionBtn_->setTag(btnTag);
    cell->action_ = std::move(action);
    return cell;
}

void QVNetPrintListCell::setTimeAndSize(const std::string& text) { lab1_->setText(text); }
void QVNetPrintListCell::setInfoName(const std::string& text) { lab2_->setText(text); }
void QVNetPrintListCell::setAuthor(const std::string& text) { lab3_->setText(text); }

void QVNetPrintListCell::layoutSubviews() {
    pf::TableViewCell::layoutSubviews();
    const double width = bounds().size.width;
    // The first line may run wider than the others because it ends at y 24, above the button's top
    // at 30. At a width of 320 it is 304 wide, the others are 278, and the button spans x 282 to
    // 306.
    lab1_->setFrame({10, 6, width - 16, 18});
    lab2_->setFrame({10, 22, width - 42, 18});
    lab3_->setFrame({10, 40, width - 42, 18});
    lab4_->setFrame({10, 56, width - 42, 18});
    optionBtn_->setFrame({width - 38, 30, 24, 24});
}

}  // namespace qv
