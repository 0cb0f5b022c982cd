#include "phonebook/fullPagePickerView.h"

#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "storage/HubListCaches.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"

namespace qv {

namespace {

// The hub's current group list.
std::vector<std::shared_ptr<PhoneGroupItem>> pickerGroups() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub && hub->listCaches ? hub->listCaches->phoneGroupArray.copy()
                                  : std::vector<std::shared_ptr<PhoneGroupItem>>{};
}

void fade(std::string_view name, const std::shared_ptr<pf::View>& view, double alpha) {
    pf::Animation::beginAnimations(std::string(name));
    pf::Animation::setAnimationDuration(fullPagePickerView::kFadeSeconds);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::Linear);
    view->setAlpha(alpha);
    pf::Animation::commitAnimations();
}

}  // namespace

std::shared_ptr<pf::Button> fullPagePickerView::panelButton(const std::string& key, double x) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::System, pf::Rect(x, 260, 120, 30));
    button->setTitle(pf::localized(key));
    button->setTitleColor(QVCommon::dynamicBlackColor());
    button->titleLabel().setFont(pf::Font::systemFont(16));
    button->setBackgroundColor(QVCommon::dynamicWhiteColor());
    button->layer().setCornerRadius(8);
    titleBack_->addSubview(button);
    return button;
}

void fullPagePickerView::loadControl(const std::shared_ptr<pf::Button>& ownerBtn) {
    ownerBtn_ = ownerBtn;
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    const bool tall = QVCommon::isIphoneXOverScreenSize();
    pickerBack_ = std::make_shared<pf::View>(pf::Rect(0, 0, width, height));
    pickerBack_->setBackgroundColor(pf::Color::clear());
    transit_ = std::make_shared<pf::View>(pf::Rect(0, 0, width, height));
    transit_->setBackgroundColor(pf::Color::black());
    transit_->setAlpha(0.5);
    pickerBack_->addSubview(transit_);
    titleBack_ = std::make_shared<pf::View>(pf::Rect(0, height - kPanelHeight - (tall ? 40 : 0), width, kPanelHeight));
    titleBack_->setBackgroundColor(QVCommon::createiOS13UIColorlightR(230, 230, 230, 1, 43, 43, 43, 1));
    titleBack_->setUserInteractionEnabled(true);
    titleText_ = std::make_shared<pf::Label>(pf::Rect(50, 10, 200, 22));
    titleText_->setFont(pf::Font::systemFont(20));
    titleText_->setTextColor(QVCommon::dynamicBlackColor());
    titleText_->setBackgroundColor(pf::Color::clear());
    titleText_->setText(pf::localized("word_group_select"));
    titleBack_->addSubview(titleText_);
    titleIcon_ = std::make_shared<pf::ImageView>(pf::Rect(2, 2, 36, 36));
    titleIcon_->setImage(pf::Image::named("icon"));
    titleBack_->addSubview(titleIcon_);
    pickerView_ = std::make_shared<pf::PickerView>();
    pickerView_->setFrame(tall ? pf::Rect(0, 40, 375, 216)
                               : pf::Rect(pf::Point{0, 40}, pickerView_->frame().size));
    pickerView_->setDataSource(weak_from_this());
    pickerView_->setDelegate(weak_from_this());
    pickerView_->setShowsSelectionIndicator(true);
    pickerView_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    titleBack_->addSubview(pickerView_);
    const auto weak = weak_from_this();
    OKBtn_ = panelButton("alert_ok", 20);
    OKBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->dateOKClick();
    });
    CancelBtn_ = panelButton("alert_cancel", tall ? 235 : 180);
    CancelBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->dateCancelClick();
    });
    pickerBack_->addSubview(titleBack_);
    if (const auto window = commonAppDelegate::window()) window->addSubview(pickerBack_);
    pickerBack_->setHidden(true);
}

void fullPagePickerView::showControl() {
    if (!pickerBack_) return;
    pickerView_->reloadAllComponents();
    pickerView_->selectRow(rowIndex_, 0, false);
    pickerBack_->setAlpha(0);
    for (const auto& part : {transit_, titleBack_, std::static_pointer_cast<pf::View>(titleIcon_),
                             std::static_pointer_cast<pf::View>(titleText_), std::static_pointer_cast<pf::View>(OKBtn_),
                             std::static_pointer_cast<pf::View>(CancelBtn_),
                             std::static_pointer_cast<pf::View>(pickerView_)}) {
        part->setHidden(false);
    }
    pickerBack_->setHidden(false);
    if (pickerBack_->superview()) pickerBack_->superview()->bringSubviewToFront(pickerBack_.get());
    fade(kShowAnimation, pickerBack_, 1);
}

void fullPagePickerView::dateOKClick() {
    const int64_t row = pickerView_->selectedRowInComponent(0);
    if (ownerBtn_) ownerBtn_->setTitle("");
    fadeOut();
    rowIndex_ = row;
    if (auto delegate = dt_.lock()) delegate->pickerOver();
}

void fullPagePickerView::dateCancelClick() { fadeOut(); }

void fullPagePickerView::fadeOut() {
    pickerBack_->setAlpha(1);
    fade(kHideAnimation, pickerBack_, 0);
}

void fullPagePickerView::removeFromWindow() {
    if (pickerBack_) pickerBack_->removeFromSuperview();
}

int64_t fullPagePickerView::numberOfComponentsInPickerView(pf::PickerView& /*picker*/) { return 1; }

int64_t fullPagePickerView::numberOfRowsInComponent(pf::PickerView& /*picker*/, int64_t /*component*/) {
    return static_cast<int64_t>(pickerGroups().size());
}

std::string fullPagePickerView::titleForRow(pf::PickerView& /*picker*/, int64_t row, int64_t /*component*/) {
    const auto groups = pickerGroups();
    if (row < 0 || row >= static_cast<int64_t>(groups.size())) return {};
    return groups[static_cast<size_t>(row)]->groupName.value_or("");
}

std::shared_ptr<pf::View> fullPagePickerView::viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                                         std::shared_ptr<pf::View> reusing) {
    auto label = std::dynamic_pointer_cast<pf::Label>(reusing);
    if (!label) label = std::make_shared<pf::Label>();
    label->setFrame(pf::Rect(0, 0, picker.frame().size.width - 100, 25));
    label->setText(titleForRow(picker, row, component));
    label->setFont(pf::Font::boldSystemFont(20));
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

double fullPagePickerView::widthForComponent(pf::PickerView& /*picker*/, int64_t /*component*/) { return 240; }

}  // namespace qv
