#include "config/PhoneCallAppSettingView.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace qv {

namespace {
constexpr double kInset = 12;
constexpr double kTitleHeight = 40;
}  // namespace

PhoneCallAppSettingView::PhoneCallAppSettingView(PhoneCallApps::Apps dataArray) : dataArray_(std::move(dataArray)) {
    setButtonTitles({pf::localized("alert_ok"), pf::localized("alert_cancel")});
}

void PhoneCallAppSettingView::show(pf::InterfaceOrientation orientation) {
    setContainerView(makeContent());
    PlovikAlertView::show(orientation);
}

std::shared_ptr<pf::View> PhoneCallAppSettingView::makeContent() {
    auto content = std::make_shared<pf::View>();
    content->setBackgroundColor(pf::Color::white());
    auto title = std::make_shared<pf::Label>(pf::Rect(kInset, 0, kContentWidth - 2 * kInset, kTitleHeight));
    title->setText(title_);
    title->setFont(pf::Font::boldSystemFont(16));
    title->setTextAlignment(pf::TextAlignment::Center);
    content->addSubview(title);
    double top = kTitleHeight;
    for (size_t i = 0; i < dataArray_.size(); ++i) {
        content->addSubview(makeRow(i, top));
        top += kRowHeight;
    }
    content->setFrame({0, 0, kContentWidth, top + kInset});
    return content;
}

std::shared_ptr<pf::View> PhoneCallAppSettingView::makeRow(size_t index, double top) {
    const auto& app = dataArray_[index];
    auto row = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    row->setFrame({kInset, top, kContentWidth - 2 * kInset, kRowHeight});
    row->setImage(pf::Image::named("multi_select_off"), pf::ControlStateNormal);
    row->setImage(pf::Image::named("multi_select_on"), pf::ControlStateSelected);
    row->setTitle("  " + app->disNameShow());
    row->setTitleColor(pf::Color::black());
    row->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    row->setAccessibilityLabel(app->disName.value_or(""));
    row->setSelected(!app->flag);
    row->addTarget(pf::ControlEventTouchUpInside, [this, index](pf::Control& control) {
        toggle(index, static_cast<pf::Button&>(control));
    });
    return row;
}

void PhoneCallAppSettingView::toggle(size_t index, pf::Button& row) {
    if (index >= dataArray_.size()) return;
    auto& app = *dataArray_[index];
    app.flag = !app.flag;
    row.setSelected(!app.flag);
}

}  // namespace qv
