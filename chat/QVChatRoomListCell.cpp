/*
 * Builds and refills the rows of a list. The factory takes a cell from the table or makes one, and
 * only a new cell gets its subviews, so later uses change just the texts, the tag, the button's
 * visibility and the action. Each new lower text is measured again, and its width becomes the
 * width of the scrolled content. The setters do nothing while their view has not been made,
 * because the constructor alone creates no views.
 */
#include "chat/QVChatRoomListCell.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "config/CommonAppConfig.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

constexpr double kDownTextHeight = 30;
// The lower line is laid out this wide before it is sized to its text.
constexpr double kUnboundedWidth = 10000;

std::shared_ptr<pf::Label> rowLabel(const pf::Font& font) {
    auto label = std::make_shared<pf::Label>();
    label->setFont(font);
    label->setNumberOfLines(1);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace

QVChatRoomListCell::QVChatRoomListCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<QVChatRoomListCell> QVChatRoomListCell::folderListCellFromTableView(pf::TableView* table,
                                                                                   const std::string& time,
                                                                                   const std::string& nameAndPhone,
                                                                                   MenuAction action, int64_t btnTag) {
    if (!table) return nullptr;
    // The cast gives null both when the table has no cell to reuse and when the cell is of another
    // class, so either case leads to a new cell.
    auto cell = std::dynamic_pointer_cast<QVChatRoomListCell>(table->dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<QVChatRoomListCell>();
        cell->makeSubviews();
    }
    // A reused cell still carries its former row's values, so the action, both texts, the tag and
    // the hidden state are overwritten on every call.
    cell->action_ = std::move(action);
    cell->setUpText(nameAndPhone);
    cell->setDownText(time);
    cell->optionBtn_->setTag(btnTag);
    // Set in both directions, so a cell that last served a row without texts gets its button back.
    cell->optionBtn_->setHidden(time.empty() && nameAndPhone.empty());
    return cell;
}

// Frames are worked out once, from the screen width at that moment, and reuse does not change
// them. With a width of 320 the texts are 280 wide and the button starts at 288.
void QVChatRoomListCell::makeSubviews() {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    const double width = CommonAppConfig::getScreenWidth();
    labUpText_ = rowLabel(pf::Font::boldSystemFont(18));
    labUpText_->setLineBreakMode(pf::LineBreakMode::TruncateMiddle);
    labUpText_->setFrame(pf::Rect(10, 10, width - 40, 20));
    scView_ = std::make_shared<pf::ScrollView>(pf::Rect(10, 30, width - 40, kDownTextHeight));
    labDownText_ = rowLabel(pf::Font::systemFont(14));
    scView_->addSubview(labDownText_);
    optionBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    optionBtn_->setImage(pf::Image::named("ic_menu_group"));
    optionBtn_->setAccessibilityLabel("ic_menu_group");
    optionBtn_->setFrame(pf::Rect(width - 32, 10, 32, 40));
    // The target is added once per cell and looks up action_ at the tap, so replacing action_ on
    // reuse is enough and handlers do not pile up. It holds a plain pointer, as a shared one would
    // make the cell and its own button keep each other alive.
    optionBtn_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control& sender) {
        if (action_) action_(static_cast<pf::Button&>(sender));
    });
    iconImageView_ = std::make_shared<pf::ImageView>();
    labAuthor_ = rowLabel(pf::Font::systemFont(14));
    accessImageView_ = std::make_shared<pf::ImageView>();
    for (const std::shared_ptr<pf::View>& view :
         std::initializer_list<std::shared_ptr<pf::View>>{labUpText_, scView_, optionBtn_}) {
        contentView()->addSubview(view);
    }
}

void QVChatRoomListCell::setUpText(const std::string& text) {
    if (labUpText_) labUpText_->setText(text);
}

void QVChatRoomListCell::setDownText(const std::string& text) {
    if (!labDownText_) return;
    labDownText_->setText(text);
    layOutDownText();
}

// The wide frame comes first so that the row's width does not limit the measuring. Fitting may
// change the height too, so the frame is set again with the fixed 30. A text 400 wide in a view
// 280 wide gives a content size of 400 by 30, which leaves 120 to scroll.
void QVChatRoomListCell::layOutDownText() {
    labDownText_->setFrame(pf::Rect(0, 0, kUnboundedWidth, kDownTextHeight));
    labDownText_->sizeToFit();
    const double textWidth = labDownText_->frame().size.width;
    labDownText_->setFrame(pf::Rect(0, 0, textWidth, kDownTextHeight));
    scView_->setContentSize(pf::Size{textWidth, kDownTextHeight});
}

void QVChatRoomListCell::setIconImage(const std::shared_ptr<fileInformation>& record) {
    if (!iconImageView_) return;
    const std::string name = record ? StorageServiceLogic::getFileImageByFileInfo(*record) : std::string();
    // Without a record or an icon name the old picture is cleared and the frame stays, as there is
    // no icon height to place it by.
    if (name.empty()) return iconImageView_->setImage(pf::Image());
    const pf::Image icon = pf::Image::named(name);
    iconImageView_->setImage(icon);
    iconImageView_->setFrame(FileKindIcons::rowIconFrame(icon.size().height));
}

void QVChatRoomListCell::setAuthor(const std::string& author) {
    if (labAuthor_) labAuthor_->setText(author);
}

void QVChatRoomListCell::setAccessImage(const std::string& imageName) {
    if (accessImageView_) accessImageView_->setImage(imageName.empty() ? pf::Image() : pf::Image::named(imageName));
}

}  // namespace qv
