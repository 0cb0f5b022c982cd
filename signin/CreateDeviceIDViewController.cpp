/*
 * Shows the stored device ID, makes a new one on request, and on saving writes it to the record,
 * copies it and ends the session. The label is the only holder of an unsaved ID: createDeviceID
 * writes it there and doSave reads it back. Each appearance reloads the label from the record, so
 * an ID made but not saved is gone when the screen appears again. The sign-out waits for the
 * alert's button, which leads to alertViewTag.
 */
#include "signin/CreateDeviceIDViewController.h"

#include "common/AlertView.h"
#include "common/IdentifierHelpers.h"
#include "common/QVButton.h"
#include "common/QVCommon.h"
#include "common/QVLabel.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace qv {

namespace {

constexpr double kDeviceIdSideMargin = 10;
constexpr double kLabelTop = 40;
constexpr double kDeviceIdRowHeight = 40;
constexpr double kGap = 40;

std::shared_ptr<QVButton> makeBlackButton(const std::string& titleKey) {
    auto button = QVButton::createNewQVButtonBlack();
    button->setTitle(pf::localized(titleKey));
    button->setAccessibilityLabel(titleKey);
    return button;
}

}  // namespace

std::shared_ptr<CreateDeviceIDViewController> CreateDeviceIDViewController::create() {
    return std::shared_ptr<CreateDeviceIDViewController>(new CreateDeviceIDViewController());
}

void CreateDeviceIDViewController::loadView() {
    QVViewController::loadView();
    setTitle(pf::localized("word_device_create"));
    deviceIDLabel_ = QVLabel::createNewQVLabelBlackBig();
    deviceIDLabel_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    deviceIDLabel_->setTextAlignment(pf::TextAlignment::Center);
    deviceIDLabel_->setFont(pf::Font::systemFont(12));
    deviceIDLabel_->layer().setCornerRadius(5);
    deviceIDLabel_->layer().setBorderWidth(1);
    deviceIDLabel_->layer().setBorderColor(QVCommon::dynamicBlackColor());
    deviceIDLabel_->setClipsToBounds(true);
    deviceIDLabel_->setAccessibilityLabel("device ID");
    view()->addSubview(deviceIDLabel_);

    // The screen owns both buttons and they hold these handlers, so a strong pointer here would
    // keep the screen alive for good.
    std::weak_ptr<CreateDeviceIDViewController> weak =
        std::static_pointer_cast<CreateDeviceIDViewController>(shared_from_this());
    btnCreate_ = makeBlackButton("word_device_create");
    btnCreate_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->createDeviceID();
    });
    btnSave_ = makeBlackButton("button_save");
    btnSave_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->doSave();
    });
    view()->addSubview(btnCreate_);
    view()->addSubview(btnSave_);
}

void CreateDeviceIDViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    // The sign-in screen hides the navigation bar, so it has to be shown again here for the user
    // to have a way back.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    refreshData();
    refreshView();
}

void CreateDeviceIDViewController::refreshData() {
    auto info = commonAppDelegate::configDefine();
    deviceIDLabel_->setText(info ? info->deviceID.get() : std::string());
}

void CreateDeviceIDViewController::refreshView() {
    const double width = pf::Screen::main().bounds().size.width - 2 * kDeviceIdSideMargin;
    deviceIDLabel_->setFrame({kDeviceIdSideMargin, kLabelTop, width, kDeviceIdRowHeight});
    // Each frame hangs on the one above: the label spans 40 to 80, this button 120 to 160 and the
    // save button 200 to 240. The order of the three lines therefore matters.
    btnCreate_->setFrame({kDeviceIdSideMargin, deviceIDLabel_->frame().maxY() + kGap, width, kDeviceIdRowHeight});
    btnSave_->setFrame({kDeviceIdSideMargin, btnCreate_->frame().maxY() + kGap, width, kDeviceIdRowHeight});
}

void CreateDeviceIDViewController::createDeviceID() {
    auto config = commonAppDelegate::config();
    deviceIDLabel_->setText(makeDeviceIdText(kDevicePrefix, config ? config->baseUUID.get() : std::string()));
}

void CreateDeviceIDViewController::doSave() {
    // Read once, so that the record and the pasteboard get the same text. Without a record the ID
    // is still copied and the alert still shown.
    const std::string shown = deviceIDLabel_->text();
    if (auto info = commonAppDelegate::configDefine()) {
        info->deviceID.set(shown);
        info->save();
    }
    pf::Pasteboard::general().setString(shown);
    std::weak_ptr<CreateDeviceIDViewController> weak =
        std::static_pointer_cast<CreateDeviceIDViewController>(shared_from_this());
    AlertView::alertWithTitle(
        std::string(), pf::localized("message_device_id_create_clipboard_copy_please_say_to_admin"),
        std::vector<std::string>{pf::localized("word_sign_out")},
        std::vector<AlertView::Block>{[weak] {
            if (auto self = weak.lock()) self->alertViewTag(0, 0);
        }},
        std::string(), {});
}

void CreateDeviceIDViewController::alertViewTag(int64_t /*tag*/, int64_t /*index*/) {
    // Signing out comes before the pop, so the root screen appears with the session already ended
    // and fills its fields from the record as the sign-out left it.
    commonAppDelegate::forceLogout();
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

}  // namespace qv
