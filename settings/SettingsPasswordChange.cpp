/*
 * Runs a password change as a cycle of dialogs. changePassword opens the entry dialog, its first
 * button leads to confirmEntries, and doChangePassword sends the request and turns the result into
 * a message. Failures the user can correct raise a tagged message whose dismissal reaches
 * reopenOrSignOut; this opens the dialog again, filled or empty, or signs out after too many wrong
 * current passwords. The entries travel through the per-user record, and userPass is replaced only
 * after success. Callbacks hold the object weakly, so a shared_ptr must own it.
 */
#include "settings/SettingsPasswordChange.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/PasswordDialogParts.h"
#include "common/PlovikAlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/TextLengthLimit.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace qv {

namespace {

using Parts = PasswordDialogParts;

// The server's rules are shown only to a server of the newer change request.
std::string shownPolicy() {
    auto config = commonAppDelegate::config();
    const std::string version = config ? config->currentServerVersion.get() : std::string();
    // Matches anywhere in the version text: "2.2.1" passes, while "2.1" or a missing configuration
    // yields no policy text.
    if (version.find("2.2") == std::string::npos) return {};
    return StorageServiceLogic::getPasswordPolicyContent().value_or("");
}

void showNetworkAlert() {
    AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
}

}  // namespace

// signOut is called when the limit of wrong current passwords is reached; it may be empty, in
// which case nothing is called.
std::shared_ptr<SettingsPasswordChange> SettingsPasswordChange::create(std::function<void()> signOut) {
    return std::shared_ptr<SettingsPasswordChange>(new SettingsPasswordChange(std::move(signOut)));
}

// ---- opening

void SettingsPasswordChange::changePassword(bool fromSender) {
    // A fresh start opens with empty fields. reopenOrSignOut passes false so that the choice it
    // has just made survives.
    if (fromSender) showEditedPass = false;
    if (!commonAppDelegate::networkReachable()) {
        showNetworkAlert();
        return;
    }
    auto record = commonAppDelegate::configDefine();
    if (!record || !record->enabledChangePassword) {
        AlertView::alertWithTitle(pf::localized("title_password_change_Error"),
                                  pf::localized("message_cannot_change_password"));
        return;
    }
    auto content = createAlertView(pf::localized("message_password_change"));
    content->setBackgroundColor(pf::Color::white());
    // Kept in a member so that the keyboard callbacks and the button handler can reach the open
    // dialog.
    alertChangePassIOS7 = Parts::showDialog(content, kPasswordDialogTag,
                                            {pf::localized("alert_ok"), pf::localized("alert_cancel")},
                                            weak_from_this());
}

// Stacks the rows downwards with `top` as the running offset. After the title and three
// caption-and-field pairs it stands seven line heights below kTitleTop, where the policy text, if
// there is one, begins.
std::shared_ptr<pf::View> SettingsPasswordChange::createAlertView(const std::string& title) {
    std::weak_ptr<SettingsPasswordChange> weak = weak_from_this();
    auto background = Parts::background([weak] {
        if (auto self = weak.lock()) self->clickBackButton();
    });
    background->addSubview(Parts::title(title));
    double top = Parts::kTitleTop + Parts::kLineHeight;
    const auto addRow = [&](const std::shared_ptr<pf::View>& row) {
        row->setFrame({Parts::kInset, top, Parts::kInnerWidth, Parts::kLineHeight});
        background->addSubview(row);
        top += Parts::kLineHeight;
    };
    const auto addPair = [&](int64_t tag, const std::string& key) {
        auto field = Parts::secureField(tag, key, weak_from_this());
        addRow(Parts::caption(pf::localized(key)));
        addRow(field);
        return field;
    };
    currentField_ = addPair(kCurrentFieldTag, "message_current_password");
    newField_ = addPair(kNewFieldTag, "message_new_password");
    confirmField_ = addPair(kConfirmFieldTag, "message_new_password2");

    // This height applies only without policy text; otherwise the bottom of the policy label
    // replaces it.
    double height = top + Parts::kBottomMargin;
    const std::string policy = shownPolicy();
    if (!policy.empty()) {
        auto label = Parts::wrappedText(policy, 12, top);
        label->setFrame({Parts::kInset, top, Parts::kInnerWidth, label->frame().size.height + 12});
        background->addSubview(label);
        height = label->frame().maxY();
    }
    background->setFrame({0, 0, Parts::kContentWidth, height});

    auto record = commonAppDelegate::configDefine();
    // The record holds a single new password, so it fills both the new and the confirmation field.
    if (showEditedPass && record) {
        currentField_->setText(record->oldPass.get());
        newField_->setText(record->theNewPass.get());
        confirmField_->setText(record->theNewPass.get());
    }
    return background;
}

// Ends editing in whichever field has the focus. The fields are null until a dialog has been
// built, hence the test.
void SettingsPasswordChange::clickBackButton() {
    for (const auto& field : {currentField_, newField_, confirmField_}) {
        if (field && field->isFirstResponder()) field->resignFirstResponder();
    }
}

// ---- the dialogs' buttons

void SettingsPasswordChange::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    if (dialog.tag() == kPolicyFailureTag) {
        // Moved into a local first: the member is free before the next dialog opens, and the
        // failure dialog, whose reference is still in use here, stays alive until it is closed.
        std::shared_ptr<PlovikAlertView> failure = std::move(alertChangeNewPassFail);
        alertChangeNewPassFail.reset();
        reopenOrSignOut(true);
        if (failure) failure->close();
        return;
    }
    if (dialog.tag() != kPasswordDialogTag) return;
    // The dialog keeps its fields until the entries have been read.
    auto keep = alertChangePassIOS7;
    // Button 0 confirms; any other button only closes the dialog.
    if (clickedButtonAtIndex == 0) confirmEntries();
    dialog.setUserInteractionEnabled(false);
    dialog.close();
    // Clears the member only if it still refers to this dialog, so one opened in the meantime is
    // not dropped.
    if (alertChangePassIOS7.get() == &dialog) alertChangePassIOS7.reset();
}

// Reports only the first failed check: an empty current password comes before any problem with the
// new one. A failed check sends no request and leaves the record untouched.
void SettingsPasswordChange::confirmEntries() {
    const std::string current = currentField_ ? currentField_->text() : std::string();
    const std::string newPassword = newField_ ? newField_->text() : std::string();
    const std::string confirmation = confirmField_ ? confirmField_->text() : std::string();
    std::optional<std::string> failed;
    if (current.empty()) failed = "message_please_input_current_password";
    if (!failed) failed = Parts::failedNewPasswordCheck(newPassword, confirmation);
    if (failed) {
        showAlert("title_password_change_Error", *failed, kReopenEmptyTag);
        return;
    }
    auto record = commonAppDelegate::configDefine();
    if (!record) return;
    // The request is called without the passwords, so they are put in the record beforehand. They
    // also refill the dialog when it reopens.
    record->oldPass.set(current);
    record->theNewPass.set(newPassword);
    if (!doChangePassword()) return;
    // Reached only after success; on failure this method leaves userPass as it was and does not
    // save.
    record->userPass.set(newPassword);
    record->save();
}

// ---- the request

bool SettingsPasswordChange::doChangePassword() {
    // The activity display brackets the request and is removed before the result is examined, so
    // every outcome, including the silent ones, leaves it hidden.
    commonAppDelegate::showActivitor(pf::localized("word_password_changing"));
    const int64_t result = StorageServiceLogic::commonChangePassword(true);
    commonAppDelegate::hideActivitor();
    switch (result) {
    case ResultCode::kSuccess:
        AlertView::alertWithTitle(pf::localized("message_password_change"), pf::localized("message_password_changed"));
        return true;
    case ResultCode::kNoNetwork:
        showNetworkAlert();
        return false;
    // These three results end the attempt without a message from here.
    case ResultCode::kCancelled:
    case ResultCode::kPasswordRefused:
    case ResultCode::kUnauthorized:
        return false;
    case ResultCode::kNotFound:
        // Here this code means a wrong current password. Only this case raises the count, so a
        // refused new password does not bring the sign-out closer.
        ++changePasswordCurrentIncorrectNum;
        showAlert("title_password_change_Error", "message_wrong_current_password", kReopenEmptyTag);
        return false;
    case ResultCode::kInvalidArgument: {
        const std::string rules = StorageServiceLogic::getPasswordPolicyContent().value_or("");
        // Without rules to show, a plain alert ends the attempt. With rules, the dialog's button
        // leads back to the filled entry dialog.
        if (rules.empty()) {
            AlertView::alertWithTitle(pf::localized("message_error_bad_requst_400"));
        } else {
            showChangePasswordFailedDialog(pf::format("%@\n\n%@", pf::localized("password_not_follow_policy"), rules));
        }
        return false;
    }
    case ResultCode::kRefusedWithoutCode:
        AlertView::alertWithTitle(pf::localized("message_network_error_ex_css"));
        return false;
    case ResultCode::kPasswordReused:
        showAlert("title_password_change_Error", "cannot_rpt_prev_pass", kReopenFilledTag);
        return false;
    default:
        // Other codes give a message only if the last recorded error is the general failure;
        // otherwise the method just returns false.
        if (StorageServiceLogic::getLastErrorCode() == ResultCode::kFailed) {
            AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_folder_failed"));
        }
        return false;
    }
}

// A dialog, not an alert, so its button arrives in plovikdialogButtonTouchUpInside under
// kPolicyFailureTag.
void SettingsPasswordChange::showChangePasswordFailedDialog(const std::string& message) {
    alertChangeNewPassFail = Parts::showDialog(Parts::failureContent(message), kPolicyFailureTag,
                                               {pf::localized("alert_ok")}, weak_from_this());
}

// The tag decides what follows dismissal: alertViewTag uses it to reopen the entry dialog filled
// or empty.
void SettingsPasswordChange::showAlert(const std::string& titleKey, const std::string& messageKey, int64_t tag) {
    std::weak_ptr<SettingsPasswordChange> weak = weak_from_this();
    currentAlertView = Parts::taggedAlert(titleKey, messageKey, tag, {"alert_ok"}, {}, [weak](int64_t at, int64_t index) {
        if (auto self = weak.lock()) self->alertViewTag(at, index);
    });
}

// ---- continuations

void SettingsPasswordChange::reopenOrSignOut(bool filled) {
    // The count was raised before the message appeared, so with a limit of 3 the third wrong
    // password signs out and the first two reopen the dialog.
    if (changePasswordCurrentIncorrectNum < kWrongCurrentLimit) {
        showEditedPass = filled;
        changePassword(false);
        return;
    }
    // Reset before the callback, so an object that outlives the sign-out starts counting afresh.
    changePasswordCurrentIncorrectNum = 0;
    if (signOut_) signOut_();
}

void SettingsPasswordChange::alertViewTag(int64_t tag, int64_t /*index*/) {
    // Released first, since the steps below may open another dialog or sign out.
    currentAlertView.reset();
    switch (tag) {
    case kReopenFilledTag:
    case kPolicyFailureTag:
        reopenOrSignOut(true);
        break;
    case kReopenEmptyTag:
        reopenOrSignOut(false);
        break;
    default:
        break;
    }
}

// ---- fields

bool SettingsPasswordChange::textFieldShouldBeginEditing(pf::TextField&) {
    // The pointer is null once the dialog has been dismissed, though its fields may still report
    // events. Editing is allowed either way.
    if (alertChangePassIOS7) alertChangePassIOS7->keyboardWillShow();
    return true;
}

bool SettingsPasswordChange::textFieldShouldEndEditing(pf::TextField&) {
    if (alertChangePassIOS7) alertChangePassIOS7->keyboardWillHide();
    return true;
}

bool SettingsPasswordChange::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                           const std::string& replacement) {
    const size_t limit = field.isSecureTextEntry() ? kSecureFieldLimit : 256;
    const TextLengthLimit::Outcome outcome = TextLengthLimit::apply(field.text(), range, replacement, limit);
    // When the length limit supplies its own text, that is written to the field directly;
    // acceptEdit then tells the field whether to apply the typed edit itself.
    if (outcome.replacementText) field.setText(*outcome.replacementText);
    return outcome.acceptEdit;
}

}  // namespace qv
