/*
 * Lays out and fills the rows of the activity-log day page. The frames of the texts and the name's
 * font are fixed when a cell is built, while the factory replaces the texts and icon on each
 * hand-out. The icon's frame is chosen anew from the height of the loaded picture.
 */
#include "calendar/QVCalendarLogListCell.h"

#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CommonAppConfig.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

// Starting at 60 leaves 6 points after the icon, which ends at 54, and the width leaves another 6
// at the right edge of the screen.
std::shared_ptr<pf::Label> logRowLabel(double top, double height, const pf::Font& font) {
    auto label = std::make_shared<pf::Label>(pf::Rect(60, top, CommonAppConfig::getScreenWidth() - 66, height));
    label->setFont(font);
    label->setBackgroundColor(pf::Color::clear());
    label->setLineBreakMode(pf::LineBreakMode::TruncateMiddle);
    return label;
}

// Exact comparison of doubles works for these whole numbers; a height such as 60.5 does not match
// and gets the square frame.
bool isShortPicture(double height) {
    return height == 60 || height == 62 || height == 31 || height == 30 || height == 34;
}

}  // namespace

QVCalendarLogListCell::QVCalendarLogListCell()
    : pf::TableViewCell(pf::TableViewCellStyle::Default, std::string(kReuseIdentifier)) {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto background = std::make_shared<pf::View>();
    background->setBackgroundColor(QVCommon::dynamicWhiteColor());
    setBackgroundView(background);
    const auto config = commonAppDelegate::config();
    // Without a configuration the small bold font is used. The choice is made once per cell, so a
    // recycled cell keeps the font it was built with.
    const bool smallNames = !config || config->isSmallSizeFolderFileName;
    iconImageView_ = std::make_shared<pf::ImageView>(pf::Rect(6, 24, 48, 34));
    // The name's box runs to 40 and the time line's starts at 33; their clear backgrounds keep one
    // from painting over the other.
    labName_ = logRowLabel(0, 40, smallNames ? pf::Font::boldSystemFont(15) : pf::Font::systemFont(20));
    labTimeSize_ = logRowLabel(33, 20, pf::Font::systemFont(15));
    lab3_ = logRowLabel(54, 20, pf::Font::systemFont(15));
    contentView()->addSubview(iconImageView_);
    contentView()->addSubview(labName_);
    contentView()->addSubview(labTimeSize_);
    contentView()->addSubview(lab3_);
}

std::shared_ptr<QVCalendarLogListCell> QVCalendarLogListCell::folderListCellFromTableView(
    pf::TableView* table, const std::string& text, const std::string& subText, const std::string& iconName,
    const std::string& subText3) {
    if (!table) return nullptr;
    auto cell = std::dynamic_pointer_cast<QVCalendarLogListCell>(
        table->dequeueReusableCellWithIdentifier(std::string(kReuseIdentifier)));
    // Reached for an empty reuse queue and equally for a dequeued cell of another type.
    if (!cell) cell = std::shared_ptr<QVCalendarLogListCell>(new QVCalendarLogListCell());
    if (const auto background = cell->backgroundView()) {
        // Set on each hand-out, since a recycled cell still carries the colour of its earlier
        // selection state.
        background->setBackgroundColor(cell->isSelected() ? QVCommon::getToolBarColor() : QVCommon::dynamicWhiteColor());
    }
    cell->setIconImage(iconName);
    cell->setInfoName(subText);
    cell->setTimeAndSize(text);
    cell->setLab3Text(subText3);
    return cell;
}

// The label is set before the empty check, so clearing the icon also clears its old name. The
// early return leaves the frame alone, which does no harm because the next named icon sets it
// again.
void QVCalendarLogListCell::setIconImage(const std::string& iconName) {
    iconImageView_->setAccessibilityLabel(iconName);
    if (iconName.empty()) {
        iconImageView_->setImage(pf::Image());
        return;
    }
    const pf::Image image = pf::Image::named(iconName);
    iconImageView_->setImage(image);
    // Both frames are 48 wide and centred at nearly the same height: 24 + 17 = 41 for the short
    // one, 16 + 24 = 40 for the square one.
    iconImageView_->setFrame(isShortPicture(image.size().height) ? pf::Rect(6, 24, 48, 34) : pf::Rect(6, 16, 48, 48));
}

void QVCalendarLogListCell::setInfoName(const std::string& text) { labName_->setText(text); }
void QVCalendarLogListCell::setTimeAndSize(const std::string& text) { labTimeSize_->setText(text); }
void QVCalendarLogListCell::setLab3Text(const std::string& text) { lab3_->setText(text); }

}  // namespace qv
