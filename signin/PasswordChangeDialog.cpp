#include "signin/PasswordChangeDialog.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/PlovikAlertView.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/TextLengthLimit.h"
#include "storage/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <limits>

namespace qv {

namespace {

constexpr double kInset = 12;
constexpr double kInnerWidth = 260;
constexpr double kLineHeight = 30;
constexpr double kCornerRadius = 8;
constexpr double kBottomMargin = 10;

std::shared_ptr<pf::Label> makeLabel(const std::string& text, pf::Font font, pf::Rect frame, int lines) {
    auto label = std::make_shared<pf::Label>(frame);
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(pf::Color::black());
    label->setNumberOfLines(lines);
    return label;
}

// A multi-line label 260 points wide, as high as its text needs.
std::shared_ptr<pf::Label> makeWrappedLabel(const std::string& text, double fontSize, double top) {
    auto label = makeLabel(text, pf::Font::systemFont(fontSize), {kInset, top, kInnerWidth, 0}, 0);
    const pf::Size fit = label->sizeThatFits({kInnerWidth, std::numeric_limits<double>::max()});
    label->setFrame({kInset, top, kInnerWidth, fit.height});
    return label;
}

std::shared_ptr<pf::Label> makeTitle(const std::string& text) {
    auto title = makeLabel(text, pf::Font::boldSystemFont(14), {kInset, 10, kInnerWidth, kLineHeight}, 0);
    title->setTextAlignment(pf::TextAlignment::Center);
    return title;
}

std::shared_ptr<PlovikAlertView> showDialog(const std::shared_ptr<pf::View>& content, int64_t tag,
                                            std::vector<std::string> buttons,
                                            std::weak_ptr<PlovikAlertViewDelegate> delegate) {
    auto dialog = std::make_shared<PlovikAlertView>();
    dialog->setContainerView(content);
    dialog->setButtonTitles(std::move(buttons));
    dialog->setDelegate(std::move(delegate));
    dialog->setTag(tag);
    dialog->show(pf::Application::shared().statusBarOrientation());
    return dialog;
}

}  // namespace

std::shared_ptr<PasswordChangeDialog> PasswordChangeDialog::create(Owner owner) {
    return std::shared_ptr<PasswordChangeDialog>(new PasswordChangeDialog(std::move(owner)));
}

// ---- opening

bool PasswordChangeDialog::open(bool fromSender) {
    if (!commonAppDelegate::networkReachable()) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return false;
    }
    if (fromSender) showEditedPass = false;
    auto content = createAlertView(pf::localized("message_password_change"));
    content->setBackgroundColor(pf::Color::white());
    alertChangePassIOS7 = showDialog(content, kPasswordDialogTag,
                                     {pf::localized("alert_ok"), pf::localized(owner_.secondButtonKey)},
                                     weak_from_this());
    return true;
}

std::shared_ptr<pf::View> PasswordChangeDialog::createAlertView(const std::string& title) {
    auto background = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    background->setBackgroundColor(pf::Color::white());
    background->layer().setCornerRadius(kCornerRadius);
    std::weak_ptr<PasswordChangeDialog> weak = weak_from_this();
    background->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->clickBackButton();
    });
    background->addSubview(makeTitle(title));
    auto expired = makeWrappedLabel(pf::localized("password_has_expired"), 14, 50);
    background->addSubview(expired);

    double top = expired->frame().maxY();
    const auto addRow = [&](const std::shared_ptr<pf::View>& row) {
        row->setFrame({kInset, top, kInnerWidth, kLineHeight});
        background->addSubview(row);
        top += kLineHeight;
    };
    const auto makeField = [&](int64_t tag, const std::string& label) {
        auto field = std::make_shared<pf::TextField>();
        field->setBorderStyle(pf::TextBorderStyle::Bezel);
        field->setBackgroundColor(pf::Color::white());
        field->setAutocapitalizationType(pf::TextAutocapitalizationType::None);
        field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        field->setSecureTextEntry(true);
        field->setDelegate(weak_from_this());
        field->setTag(tag);
        field->setAccessibilityLabel(label);
        return field;
    };
    newPasswordField_ = makeField(kNewPasswordFieldTag, "message_new_password");
    confirmField_ = makeField(kConfirmFieldTag, "message_new_password2");
    addRow(makeLabel(pf::localized("message_new_password"), pf::Font::systemFont(14), {}, 1));
    addRow(newPasswordField_);
    addRow(makeLabel(pf::localized("message_new_password2"), pf::Font::systemFont(14), {}, 1));
    addRow(confirmField_);

    double height = top + kBottomMargin;
    const std::string rules = StorageServiceLogic::getPasswordPolicyContent().value_or("");
    if (!rules.empty()) {
        auto policy = makeWrappedLabel(rules, 12, top);
        background->addSubview(policy);
        height = policy->frame().maxY();
    }
    background->setFrame({0, 0, kContentWidth, height});

    if (showEditedPass) {
        const std::string edited = commonAppDelegate::configDefine() ? commonAppDelegate::configDefine()->theNewPass.get()
                                                                     : std::string();
        newPasswordField_->setText(edited);
        confirmField_->setText(edited);
    }
    return background;
}

void PasswordChangeDialog::clickBackButton() {
    for (const auto& field : {newPasswordField_, confirmField_}) {
        if (field && field->isFirstResponder()) field->resignFirstResponder();
    }
}

// ---- the buttons of the dialogs

void PasswordChangeDialog::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    if (dialog.tag() == kPolicyFailureTag) {
        std::shared_ptr<PlovikAlertView> failure = std::move(alertChangeNewPassFail);
        alertChangeNewPassFail.reset();
        showEditedPass = true;
        reopen(true);
        if (failure) failure->close();
        return;
    }
    if (dialog.tag() != kPasswordDialogTag) return;
    // The dialog stays in place (and keeps its fields) until the choice has been handled.
    auto keep = alertChangePassIOS7;
    if (clickedButtonAtIndex == 0) {
        confirmEntries();
    } else if (clickedButtonAtIndex == 1 && owner_.secondButton) {
        owner_.secondButton();
    }
    dialog.setUserInteractionEnabled(false);
    dialog.close();
    if (alertChangePassIOS7.get() == &dialog) alertChangePassIOS7.reset();
}

std::optional<std::string> PasswordChangeDialog::failedCheck(const std::string& newPassword,
                                                             const std::string& confirmation) const {
    if (newPassword.empty()) return "message_please_input_new_password";
    if (confirmation.empty()) return "message_please_input_new_password2";
    if (newPassword != confirmation) return "message_wrong_new_password";
    if (newPassword.front() == ' ' || newPassword.back() == ' ') return "message_password_space_have";
    return std::nullopt;
}

void PasswordChangeDialog::confirmEntries() {
    const std::string newPassword = newPasswordField_ ? newPasswordField_->text() : std::string();
    const std::string confirmation = confirmField_ ? confirmField_->text() : std::string();
    if (auto failed = failedCheck(newPassword, confirmation)) {
        showTaggedAlert("title_password_change_Error", *failed, kCheckFailedTag, {"alert_ok"});
        return;
    }
    auto info = commonAppDelegate::configDefine();
    if (!info) return;
    info->oldPass.set(owner_.currentPassword ? owner_.currentPassword() : info->userPass.get());
    info->theNewPass.set(newPassword);
    const Outcome outcome = doChangePassword();
    if (outcome == Outcome::ended && owner_.changeEnded) owner_.changeEnded();
    if (outcome != Outcome::changed) return;
    if (owner_.passwordChanged) owner_.passwordChanged(newPassword);
    info->userPass.set(trimSpaces(newPassword));
    info->save();
}

// ---- the request

PasswordChangeDialog::Outcome PasswordChangeDialog::doChangePassword() {
    commonAppDelegate::showActivitor(pf::localized("word_password_changing"));
    const int64_t result = StorageServiceLogic::commonChangePassword(false);
    commonAppDelegate::hideActivitor();
    switch (result) {
    case ResultCode::kSuccess:
        showTaggedAlert("message_password_change", "message_password_changed", kChangedTag, {"button_user_login"});
        return Outcome::changed;
    case ResultCode::kNoNetwork:
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return Outcome::ended;
    case ResultCode::kCancelled:
    case ResultCode::kNotFound:
    case ResultCode::kPasswordRefused:
    case ResultCode::kUnauthorized:
    case ResultCode::kForbidden:
        return Outcome::ended;
    case ResultCode::kInvalidArgument: {
        const std::string rules = StorageServiceLogic::getPasswordPolicyContent().value_or("");
        if (rules.empty()) {
            AlertView::alertWithTitle(pf::localized("message_error_bad_requst_400"));
            return Outcome::ended;
        }
        showChangePasswordFailedDialog(pf::format("%@\n\n%@", pf::localized("password_not_follow_policy"), rules));
        return Outcome::continues;
    }
    case ResultCode::kRefusedWithoutCode:
        AlertView::alertWithTitle(pf::localized("message_network_error_ex_css"));
        return Outcome::ended;
    case ResultCode::kPasswordReused:
        showTaggedAlert("title_password_change_Error", "cannot_rpt_prev_pass", kRepeatedTag, {"alert_ok"});
        return Outcome::continues;
    default:
        if (StorageServiceLogic::getLastErrorCode() == ResultCode::kFailed) {
            AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_folder_failed"));
        }
        return Outcome::ended;
    }
}

void PasswordChangeDialog::showChangePasswordFailedDialog(const std::string& message) {
    auto content = std::make_shared<pf::View>();
    content->setBackgroundColor(pf::Color::white());
    content->layer().setCornerRadius(kCornerRadius);
    content->addSubview(makeTitle(pf::localized("title_password_change_Error")));
    auto text = makeWrappedLabel(message, 12, 40);
    content->addSubview(text);
    content->setFrame({0, 0, kContentWidth, text->frame().size.height + kLineHeight + 20});
    alertChangeNewPassFail = showDialog(content, kPolicyFailureTag, {pf::localized("alert_ok")}, weak_from_this());
}

void PasswordChangeDialog::showTaggedAlert(const std::string& titleKey, const std::string& messageKey, int64_t tag,
                                           const std::vector<std::string>& buttonKeys, const std::string& cancelKey) {
    std::weak_ptr<PasswordChangeDialog> weak = weak_from_this();
    std::vector<std::string> titles;
    std::vector<AlertView::Block> blocks;
    for (size_t i = 0; i < buttonKeys.size(); ++i) {
        titles.push_back(pf::localized(buttonKeys[i]));
        blocks.push_back([weak, tag, i] {
            if (auto self = weak.lock()) self->alertViewTag(tag, static_cast<int64_t>(i));
        });
    }
    AlertView::Block cancel;
    if (!cancelKey.empty()) {
        cancel = [weak, tag] {
            if (auto self = weak.lock()) self->alertViewTag(tag, -1);
        };
    }
    currentAlertView = AlertView::alertWithTitle(pf::localized(titleKey), pf::localized(messageKey), titles, blocks,
                                                 cancelKey.empty() ? std::string() : pf::localized(cancelKey),
                                                 std::move(cancel));
}

// ---- continuations

void PasswordChangeDialog::reopen(bool filled) {
    showEditedPass = filled;
    if (!open(false) && owner_.reopenFailed) owner_.reopenFailed();
}

void PasswordChangeDialog::alertViewTag(int64_t tag, int64_t index) {
    currentAlertView.reset();
    switch (tag) {
    case kRepeatedTag:
    case kPolicyFailureTag:
        reopen(true);
        break;
    case kCheckFailedTag:
        reopen(false);
        break;
    case kChangedTag:
        if (owner_.changedAndAcknowledged) owner_.changedAndAcknowledged();
        break;
    default:
        if (owner_.otherContinuation) owner_.otherContinuation(tag, index);
        break;
    }
}

void PasswordChangeDialog::forceClose() {
    if (auto dialog = std::move(alertChangePassIOS7)) dialog->close();
    alertChangePassIOS7.reset();
    if (auto failure = std::move(alertChangeNewPassFail)) failure->close();
    alertChangeNewPassFail.reset();
    if (auto alert = std::move(currentAlertView)) alert->dismissViewControllerAnimated(true);
    currentAlertView.reset();
}

// ---- fields

bool PasswordChangeDialog::textFieldShouldBeginEditing(pf::TextField&) {
    if (alertChangePassIOS7) alertChangePassIOS7->keyboardWillShow();
    return true;
}

bool PasswordChangeDialog::textFieldShouldEndEditing(pf::TextField&) {
    if (alertChangePassIOS7) alertChangePassIOS7->keyboardWillHide();
    return true;
}

bool PasswordChangeDialog::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                         const std::string& replacement) {
    if (!owner_.fieldLimit || !field.isSecureTextEntry()) return true;
    const TextLengthLimit::Outcome outcome = TextLengthLimit::apply(field.text(), range, replacement, *owner_.fieldLimit);
    if (outcome.replacementText) field.setText(*outcome.replacementText);
    return outcome.acceptEdit;
}

}  // namespace qv
