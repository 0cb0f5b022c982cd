/*
 * Builds and fills two-line rows with an access icon and a menu button at the right. The
 * constructor lays out the subviews and wires the button once; the factory then writes everything
 * that differs between rows, on new and reused cells alike. Since the button's action is fixed at
 * construction, the tag is what tells the action which row was tapped.
 */
#include "phonebook/QVPhoneBookListCell.h"

#include "common/QVCommon.h"
#include "config/CommonAppConfig.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

// Leaves 30 points free at the right end: a 320-point screen gives a width of 280, ending at 290.
std::shared_ptr<pf::Label> phoneRowLabel(double top) {
    auto label = std::make_shared<pf::Label>(pf::Rect(10, top, CommonAppConfig::getScreenWidth() - 40, 20));
    label->setFont(pf::Font::systemFont(15));
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace

QVPhoneBookListCell::QVPhoneBookListCell(const Action& action)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, std::string(kReuseIdentifier)) {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto background = std::make_shared<pf::View>();
    background->setBackgroundColor(QVCommon::dynamicWhiteColor());
    setBackgroundView(background);
    const double width = CommonAppConfig::getScreenWidth();
    labTimeSize_ = phoneRowLabel(10);
    labName_ = phoneRowLabel(30);
    accessImageView_ = std::make_shared<pf::ImageView>(pf::Rect(width - 26, 10, 20, 20));
    optionBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(width - 32, 20, 32, 40));
    optionBtn_->setImage(pf::Image::named(std::string(kMenuImage)));
    optionBtn_->setAccessibilityLabel(std::string(kMenuImage));
    // Calling an empty std::function throws, so without an action the button gets no target.
    if (action) {
        // The action is copied into the button and lives as long as the target does, so whatever
        // it captures must stay valid that long. The cast holds because the sender is the button
        // the target was added to.
        optionBtn_->addTarget(pf::ControlEventTouchUpInside,
                              [action](pf::Control& sender) { action(static_cast<pf::Button&>(sender)); });
    }
    // The casts give the list a single element type. The button goes in last, as its frame shares
    // the band from y 20 to 30 with the icon's.
    for (const auto& part : {std::static_pointer_cast<pf::View>(labTimeSize_), std::static_pointer_cast<pf::View>(labName_),
                             std::static_pointer_cast<pf::View>(accessImageView_),
                             std::static_pointer_cast<pf::View>(optionBtn_)}) {
        contentView()->addSubview(part);
    }
}

std::shared_ptr<QVPhoneBookListCell> QVPhoneBookListCell::folderListCellFromTableView(
    pf::TableView* table, const std::string& time, const std::string& nameAndPhone, const std::string& accessImageName,
    const Action& action, int64_t btnTag, bool isHiddenRightBtn) {
    if (!table) return nullptr;
    auto cell = std::dynamic_pointer_cast<QVPhoneBookListCell>(
        table->dequeueReusableCellWithIdentifier(std::string(kReuseIdentifier)));
    if (!cell) cell = std::shared_ptr<QVPhoneBookListCell>(new QVPhoneBookListCell(action));
    if (const auto background = cell->backgroundView()) {
        background->setBackgroundColor(cell->isSelected() ? QVCommon::getToolBarColor() : QVCommon::dynamicWhiteColor());
    }
    cell->setTimeAndSize(time);
    cell->setInfoName(nameAndPhone);
    cell->setAccessImage(accessImageName);
    // Must be written at each fill; a reused button would otherwise report its former row.
    cell->optionBtn_->setTag(btnTag);
    // The flag is applied both ways, so a reused cell shows its button again when needed. It hides
    // the access icon too, even if an image name was given.
    cell->optionBtn_->setHidden(isHiddenRightBtn);
    cell->accessImageView_->setHidden(isHiddenRightBtn);
    return cell;
}

void QVPhoneBookListCell::setTimeAndSize(const std::string& text) { labTimeSize_->setText(text); }
void QVPhoneBookListCell::setInfoName(const std::string& text) { labName_->setText(text); }

void QVPhoneBookListCell::setAccessImage(const std::string& imageName) {
    accessImageView_->setImage(imageName.empty() ? pf::Image() : pf::Image::named(imageName));
    accessImageView_->setAccessibilityLabel(imageName);
}

}  // namespace qv
