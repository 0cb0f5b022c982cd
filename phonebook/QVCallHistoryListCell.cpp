/*
 * Builds and fills the rows of the call histories. The factory asks the table for a used cell,
 * makes one only when there is none, and then overwrites the icon, both texts and the background,
 * because a reused cell still carries its previous row. The subviews are created once in the
 * constructor and stay for the life of the cell.
 */
#include "phonebook/QVCallHistoryListCell.h"

#include "common/QVCommon.h"
#include "config/CommonAppConfig.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

// Starts right of the icon and leaves 6 points at the right edge: a 320-point screen gives a width
// of 254, ending at 314.
std::shared_ptr<pf::Label> callRowLabel(double top) {
    auto label = std::make_shared<pf::Label>(pf::Rect(60, top, CommonAppConfig::getScreenWidth() - 66, 20));
    label->setFont(pf::Font::systemFont(15));
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace

QVCallHistoryListCell::QVCallHistoryListCell()
    : pf::TableViewCell(pf::TableViewCellStyle::Default, std::string(kReuseIdentifier)) {
    // The platform's own selection look is off; the factory colours the background view instead.
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto background = std::make_shared<pf::View>();
    background->setBackgroundColor(QVCommon::dynamicWhiteColor());
    setBackgroundView(background);
    iconImageView_ = std::make_shared<pf::ImageView>(pf::Rect(6, 14, 48, 34));
    labTimeSize_ = callRowLabel(10);
    labName_ = callRowLabel(30);
    contentView()->addSubview(iconImageView_);
    contentView()->addSubview(labTimeSize_);
    contentView()->addSubview(labName_);
}

std::shared_ptr<QVCallHistoryListCell> QVCallHistoryListCell::folderListCellFromTableView(
    pf::TableView* table, const std::string& time, const std::string& nameAndPhone, const std::string& iconName) {
    if (!table) return nullptr;
    auto cell = std::dynamic_pointer_cast<QVCallHistoryListCell>(
        table->dequeueReusableCellWithIdentifier(std::string(kReuseIdentifier)));
    // A cell of another class also ends up null after the cast and is replaced by a new one.
    if (!cell) cell = std::shared_ptr<QVCallHistoryListCell>(new QVCallHistoryListCell());
    if (const auto background = cell->backgroundView()) {
        background->setBackgroundColor(cell->isSelected() ? QVCommon::getToolBarColor() : QVCommon::dynamicWhiteColor());
    }
    // An empty name must set an empty image, or a reused cell would keep the old icon.
    cell->iconImageView_->setImage(iconName.empty() ? pf::Image() : pf::Image::named(iconName));
    cell->iconImageView_->setAccessibilityLabel(iconName);
    cell->setInfoName(nameAndPhone);
    cell->setTimeAndSize(time);
    return cell;
}

void QVCallHistoryListCell::setTimeAndSize(const std::string& text) { labTimeSize_->setText(text); }
void QVCallHistoryListCell::setInfoName(const std::string& text) { labName_->setText(text); }

}  // namespace qv
