/*
 * Lays out and fills the rows of the events day page. The factory takes a recycled cell from the
 * table or builds one, then overwrites its texts, access icon and button tag, so nothing of the
 * previous row stays visible. Taps go from the option button to the action stored when the cell
 * was built, and the tag tells that action which row was meant.
 */
#include "calendar/QVCalendarEventListCell.h"

#include "common/QVCommon.h"
#include "config/CommonAppConfig.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

// The label ends 38 points before the screen's right edge. Its height of 18 equals the step
// between the tops 3, 21 and 39, so the three lines stack without a gap and end at 57.
std::shared_ptr<pf::Label> eventRowLabel(double top, double width) {
    auto label = std::make_shared<pf::Label>(pf::Rect(10, top, width - 48, 18));
    label->setFont(pf::Font::systemFont(15));
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace

QVCalendarEventListCell::QVCalendarEventListCell(OptionAction action)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, std::string(kReuseIdentifier)) {
    const double width = CommonAppConfig::getScreenWidth();
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto background = std::make_shared<pf::View>();
    background->setBackgroundColor(QVCommon::dynamicWhiteColor());
    setBackgroundView(background);
    labTimeSize_ = eventRowLabel(3, width);
    labAuthor_ = eventRowLabel(21, width);
    labName_ = eventRowLabel(39, width);
    accessImageView_ = std::make_shared<pf::ImageView>(pf::Rect(width - 34, 10, 20, 20));
    // This frame and the icon's overlap between y 20 and 30; the button is added to the content
    // view after the icon.
    optionBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(width - 40, 20, 32, 40));
    optionBtn_->setImage(pf::Image::named(std::string(kOptionImage)));
    // Calling an empty std::function throws, so a target is attached only when there is something
    // to call. The downcast inside holds because the handler is registered on this button alone.
    if (action) {
        optionBtn_->addTarget(pf::ControlEventTouchUpInside, [action = std::move(action)](pf::Control& sender) {
            action(static_cast<pf::Button&>(sender));
        });
    }
    contentView()->addSubview(labTimeSize_);
    contentView()->addSubview(labAuthor_);
    contentView()->addSubview(labName_);
    contentView()->addSubview(accessImageView_);
    contentView()->addSubview(optionBtn_);
}

std::shared_ptr<QVCalendarEventListCell> QVCalendarEventListCell::folderListCellFromTableView(
    pf::TableView* table, const std::string& textTop, const std::string& textMiddle, const std::string& textBottom,
    int64_t accessType, int64_t shareRange, int64_t editpermission, OptionAction action, int64_t btnTag) {
    if (!table) return nullptr;
    // An empty reuse queue and a cell of another type both end as nullptr here, and both lead to a
    // new cell.
    auto cell = std::dynamic_pointer_cast<QVCalendarEventListCell>(
        table->dequeueReusableCellWithIdentifier(std::string(kReuseIdentifier)));
    // The action is consumed only when a cell is built; for a recycled cell the one passed in is
    // dropped. Actions must therefore work for whichever row the tag names and not capture a
    // particular row.
    if (!cell) cell = std::shared_ptr<QVCalendarEventListCell>(new QVCalendarEventListCell(std::move(action)));
    if (const auto background = cell->backgroundView()) {
        background->setBackgroundColor(cell->isSelected() ? QVCommon::getToolBarColor() : QVCommon::dynamicWhiteColor());
    }
    cell->setTimeAndSize(textTop);
    cell->setAuthor(textMiddle);
    cell->setInfoName(textBottom);
    // No icon name becomes an empty string, which makes setAccessImage clear the icon left by the
    // row shown before.
    cell->setAccessImage(StorageServiceLogic::getAccessImageAccess(accessType, shareRange, editpermission).value_or(""));
    cell->optionBtn_->setTag(btnTag);
    cell->optionBtn_->setAccessibilityLabel(std::string(kOptionImage) + " " + textBottom);
    return cell;
}

void QVCalendarEventListCell::setInfoName(const std::string& text) { labName_->setText(text); }
void QVCalendarEventListCell::setTimeAndSize(const std::string& text) { labTimeSize_->setText(text); }
void QVCalendarEventListCell::setAuthor(const std::string& text) { labAuthor_->setText(text); }

void QVCalendarEventListCell::setAccessImage(const std::string& imageName) {
    accessImageView_->setImage(imageName.empty() ? pf::Image() : pf::Image::named(imageName));
    accessImageView_->setAccessibilityLabel(imageName);
}

}  // namespace qv
