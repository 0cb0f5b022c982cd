/*
 * Makes, fills and lays out a row in one pass through build, which the derived cell shares by
 * giving its own identifier and maker. Subviews are made once per cell, while texts, background,
 * action and tag are replaced on every fill. Frames come from the virtual framesFor, and
 * relayoutsWhenReused decides whether a pooled cell gets them again.
 */
#include "memo/QVBinderViewCell.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/QVCommon.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

constexpr double kRowInset = 15;
constexpr double kRowLineHeight = 20;

std::shared_ptr<pf::Label> rowLabel() {
    auto label = std::make_shared<pf::Label>();
    label->setFont(pf::Font::systemFont(15));
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace

QVBinderViewCell::QVBinderViewCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<QVBinderViewCell> QVBinderViewCell::folderListCellFromTableView(
    pf::TableView& table, const std::string& time, const std::string& nameAndPhone,
    const std::string& /*accessImageName*/, OptionAction action, int64_t btnTag) {
    return build(
        table, kReuseIdentifier, [] { return std::make_shared<QVBinderViewCell>(); }, time, nameAndPhone,
        std::move(action), btnTag);
}

std::shared_ptr<QVBinderViewCell> QVBinderViewCell::build(pf::TableView& table, const std::string& identifier,
                                                          const std::function<std::shared_ptr<QVBinderViewCell>()>& make,
                                                          const std::string& time, const std::string& nameAndPhone,
                                                          OptionAction action, int64_t btnTag) {
    // A null result, from an empty pool or from a cell of another type, leads to a new cell.
    auto cell = std::dynamic_pointer_cast<QVBinderViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    const bool reused = cell != nullptr;
    if (!cell) {
        cell = make();
        // The constructor makes no labels or button, so this must run before fill, which uses them
        // unchecked. Pooled cells already have theirs, and a second run would stack duplicates.
        cell->makeSubviews();
    }
    cell->fill(table, reused, time, nameAndPhone, std::move(action), btnTag);
    return cell;
}

QVBinderViewCell::Frames QVBinderViewCell::framesFor(double tableWidth) const {
    // In a table 390 wide the labels are 330 wide and end at 345, the button starts at 350 and,
    // being 32 wide, ends at 382.
    return {tableWidth - 60, tableWidth - 40};
}

void QVBinderViewCell::makeSubviews() {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    labTimeSize_ = rowLabel();
    labName_ = rowLabel();
    optionBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    optionBtn_->setImage(pf::Image::named("ic_menu_group"));
    optionBtn_->setAccessibilityLabel("ic_menu_group");
    // Reads action_ at the moment of the tap, so a reused cell calls the action of its latest fill
    // and the handler is added just once.
    optionBtn_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control& sender) {
        if (action_) action_(static_cast<pf::Button&>(sender));
    });
    contentView()->addSubview(labTimeSize_);
    contentView()->addSubview(labName_);
    contentView()->addSubview(optionBtn_);
}

void QVBinderViewCell::fill(pf::TableView& table, bool reused, const std::string& time,
                            const std::string& nameAndPhone, OptionAction action, int64_t btnTag) {
    auto background = std::make_shared<pf::View>();
    // The colour follows the selection state at the time of filling; a later change of selection
    // does not pass through here.
    background->setBackgroundColor(isSelected() ? QVCommon::getToolBarColor() : QVCommon::dynamicWhiteColor());
    setBackgroundView(background);
    labTimeSize_->setText(time);
    labName_->setText(nameAndPhone);
    // Action and tag are replaced together, before the early return below, so a reused cell never
    // answers for the row it showed before.
    action_ = std::move(action);
    optionBtn_->setTag(btnTag);
    // Only the frames are skipped. A new cell gets past this line whatever relayoutsWhenReused
    // says, or it would have no layout at all.
    if (reused && !relayoutsWhenReused()) return;
    const Frames frames = framesFor(table.bounds().size.width);
    // The first line covers 2 to 22 and the second 22 to 42, the same height as the button beside
    // them.
    labTimeSize_->setFrame(pf::Rect(kRowInset, 2, frames.labelWidth, kRowLineHeight));
    labName_->setFrame(pf::Rect(kRowInset, 22, frames.labelWidth, kRowLineHeight));
    optionBtn_->setFrame(pf::Rect(frames.optionX, 2, 32, 40));
}

// Replaces the second line only. The cell must come from build, as one made by the constructor
// alone has no label yet.
void QVBinderViewCell::setInfoName(const std::string& name) { labName_->setText(name); }

void QVBinderViewCell::setTimeAndSize(const std::string& text) { labTimeSize_->setText(text); }

void QVBinderViewCell::setAuthor(const std::string& author) {
    if (labAuthor_) labAuthor_->setText(author);
}

void QVBinderViewCell::setAccessImage(const std::string& imageName) {
    if (!accessImageView_) return;
    accessImageView_->setImage(imageName.empty() ? pf::Image() : pf::Image::named(imageName));
}

void QVBinderViewCell::setIconImage(const std::shared_ptr<fileInformation>& record) {
    if (!iconImageView_) return;
    const std::string name = record ? StorageServiceLogic::getFileImageByFileInfo(*record) : std::string();
    // A null record and a record without an image name both clear the picture and leave its frame
    // as it was.
    if (name.empty()) {
        iconImageView_->setImage(pf::Image());
        return;
    }
    const pf::Image icon = pf::Image::named(name);
    iconImageView_->setImage(icon);
    iconImageView_->setFrame(FileKindIcons::rowIconFrame(icon.size().height));
}

}  // namespace qv
