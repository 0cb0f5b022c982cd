#include "common/CommonPickerView.h"

#include "common/QVCommon.h"
#include "common/ToolkitScreen.h"
#include "common/commonAppDelegate.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"

namespace qv {

namespace {

constexpr double kCardTop = 140;
constexpr double kCardHeight = 300;
constexpr double kWheelTop = 40;
constexpr double kTallWheelHeight = 216;
constexpr double kButtonTop = 260;
constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 30;
constexpr double kRowViewHeight = 25;
constexpr double kRowViewNarrowing = 100;

void fade(pf::View& layer, const char* name, double to) {
    pf::Animation::beginAnimations(name);
    pf::Animation::setAnimationDuration(CommonPickerView::kFadeSeconds);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::Linear);
    layer.setHidden(false);
    layer.setAlpha(to);
    pf::Animation::commitAnimations();
}

}  // namespace

std::shared_ptr<pf::Button> CommonPickerView::makeButton(const std::string& titleKey, double x,
                                                         void (CommonPickerView::*action)()) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::System, pf::Rect(x, kButtonTop, kButtonWidth, kButtonHeight));
    button->setTitle(pf::localized(titleKey));
    button->setTitleColor(QVCommon::dynamicBlackColor());
    button->titleLabel().setFont(pf::Font::systemFont(16));
    button->setBackgroundColor(QVCommon::dynamicWhiteColor());
    button->layer().setCornerRadius(8);
    std::weak_ptr<CommonPickerView> weak = weak_from_this();
    button->addTarget(pf::ControlEventTouchUpInside, [weak, action](pf::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
    });
    return button;
}

void CommonPickerView::loadControl(std::shared_ptr<pf::Button> ownerBtn) {
    ownerBtn_ = std::move(ownerBtn);
    const double width = ToolkitScreen::getScreenWidth();
    const double height = ToolkitScreen::getScreenHeight();
    const bool tall = QVCommon::isIphoneXOverScreenSize();

    pickerBack_ = std::make_shared<pf::View>(pf::Rect(0, 0, width, height));
    pickerBack_->setBackgroundColor(pf::Color::clear());
    transit_ = std::make_shared<pf::View>(pf::Rect(0, 0, width, height));
    transit_->setBackgroundColor(pf::Color::black());
    transit_->setAlpha(0.5);
    pickerBack_->addSubview(transit_);

    titleBack_ = std::make_shared<pf::View>(pf::Rect(0, kCardTop, width, kCardHeight));
    titleBack_->setBackgroundColor(QVCommon::createiOS13UIColorlightR(230, 230, 230, 1, 43, 43, 43, 1));
    titleBack_->setUserInteractionEnabled(true);
    titleText_ = std::make_shared<pf::Label>(pf::Rect(50, 10, 200, 22));
    titleText_->setFont(pf::Font::systemFont(20));
    titleText_->setTextColor(QVCommon::dynamicBlackColor());
    titleText_->setBackgroundColor(pf::Color::clear());
    titleText_->setText(pf::localized("word_autorun"));
    titleBack_->addSubview(titleText_);
    titleIcon_ = std::make_shared<pf::ImageView>(pf::Rect(2, 2, 36, 36));
    titleIcon_->setImage(pf::Image::named("icon"));
    titleBack_->addSubview(titleIcon_);

    pickerView_ = std::make_shared<pf::PickerView>();
    pf::Rect wheel = pickerView_->frame();
    wheel.origin = {0, kWheelTop};
    if (tall) wheel.size = {width, kTallWheelHeight};
    pickerView_->setFrame(wheel);
    pickerView_->setDataSource(std::static_pointer_cast<pf::PickerViewDataSource>(shared_from_this()));
    pickerView_->setDelegate(std::static_pointer_cast<pf::PickerViewDelegate>(shared_from_this()));
    pickerView_->setShowsSelectionIndicator(true);
    pickerView_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    titleBack_->addSubview(pickerView_);

    OKBtn_ = makeButton("alert_ok", tall ? 40 : 20, &CommonPickerView::dateOKClick);
    titleBack_->addSubview(OKBtn_);
    CancelBtn_ = makeButton("alert_cancel", tall ? 215 : 180, &CommonPickerView::dateCancelClick);
    titleBack_->addSubview(CancelBtn_);

    pickerBack_->addSubview(titleBack_);
    if (std::shared_ptr<pf::Window> window = commonAppDelegate::window()) window->addSubview(pickerBack_);
    pickerBack_->setHidden(true);
}

void CommonPickerView::showControl() {
    if (!pickerBack_) return;
    pickerView_->selectRow(rowIndex_, 0, false);
    pickerBack_->setAlpha(0);
    for (pf::View* part : {transit_.get(), titleBack_.get(), static_cast<pf::View*>(titleIcon_.get()),
                           static_cast<pf::View*>(titleText_.get()), static_cast<pf::View*>(OKBtn_.get()),
                           static_cast<pf::View*>(CancelBtn_.get()), static_cast<pf::View*>(pickerView_.get())}) {
        part->setHidden(false);
    }
    fade(*pickerBack_, "DatePickBegin", 1);
}

void CommonPickerView::fadeOut() {
    pickerBack_->setAlpha(1);
    fade(*pickerBack_, "DatePickOver", 0);
}

void CommonPickerView::dateOKClick() {
    const int64_t row = pickerView_->selectedRowInComponent(0);
    fadeOut();
    rowIndex_ = row;
    if (std::shared_ptr<CommonPickerViewDelegate> delegate = dt_.lock()) delegate->pickerOver();
}

void CommonPickerView::dateCancelClick() { fadeOut(); }

int64_t CommonPickerView::numberOfComponentsInPickerView(pf::PickerView& /*picker*/) {
    return static_cast<int64_t>(dataArray_.size());
}

int64_t CommonPickerView::numberOfRowsInComponent(pf::PickerView& /*picker*/, int64_t component) {
    if (component < 0 || component >= static_cast<int64_t>(dataArray_.size())) return 0;
    return static_cast<int64_t>(dataArray_[static_cast<size_t>(component)].size());
}

std::string CommonPickerView::titleForRow(pf::PickerView& /*picker*/, int64_t row, int64_t component) {
    if (component < 0 || component >= static_cast<int64_t>(dataArray_.size())) return {};
    const std::vector<std::string>& column = dataArray_[static_cast<size_t>(component)];
    if (row < 0 || row >= static_cast<int64_t>(column.size())) return {};
    return column[static_cast<size_t>(row)];
}

double CommonPickerView::widthForComponent(pf::PickerView& /*picker*/, int64_t /*component*/) { return kColumnWidth; }

std::shared_ptr<pf::View> CommonPickerView::viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                                       std::shared_ptr<pf::View> reusing) {
    if (dataArray_.size() != 1) return reusing;
    std::shared_ptr<pf::Label> label = std::dynamic_pointer_cast<pf::Label>(reusing);
    if (!label) label = std::make_shared<pf::Label>();
    label->setFrame(pf::Rect(0, 0, picker.frame().width() - kRowViewNarrowing, kRowViewHeight));
    label->setText(titleForRow(picker, row, component));
    label->setFont(pf::Font::boldSystemFont(20));
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace qv
