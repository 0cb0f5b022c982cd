/*
 * Runs one password change as a chain of dialogs and alerts, with each step started by the button
 * of the one before. A press of OK reads the two fields, checks them, places the old and new
 * passwords in the shared configuration record, and sends the request, which takes no passwords as
 * arguments. The request's outcome decides whether the record adopts the new password, the owner
 * is told that the change ended, or a later button press opens a fresh dialog. showEditedPass
 * carries the choice between empty and prefilled fields across such a re-opening. Callbacks hold
 * the object weakly, so a late button press after its destruction does nothing.
 */
#include "signin/PasswordChangeDialog.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/PasswordDialogParts.h"
#include "common/PlovikAlertView.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/TextLengthLimit.h"
#include "storage/facade/StorageServiceLogic.h"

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

using Parts = PasswordDialogParts;

std::shared_ptr<PlovikAlertView> showDialog(const std::shared_ptr<pf::View>& content, int64_t tag,
                                            std::vector<std::string> buttons,
                                            std::weak_ptr<PlovikAlertViewDelegate> delegate) {
    return Parts::showDialog(content, tag, std::move(buttons), std::move(delegate));
}

}  // namespace

std::shared_ptr<PasswordChangeDialog> PasswordChangeDialog::create(Owner owner) {
    // The constructor is private, so std::make_shared could not call it. Ownership by a shared_ptr
    // is required, because weak_from_this supplies the delegates and callbacks.
    return std::shared_ptr<PasswordChangeDialog>(new PasswordChangeDialog(std::move(owner)));
}

// ---- opening

bool PasswordChangeDialog::open(bool fromSender) {
    // Checked before anything is changed, so a refused call leaves the prefill flag and any
    // current dialog as they were.
    if (!commonAppDelegate::networkReachable()) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return false;
    }
    // False leaves the flag alone rather than setting it; reopen depends on this, since it chooses
    // the value just before calling here.
    if (fromSender) showEditedPass = false;
    auto content = createAlertView(pf::localized("message_password_change"));
    content->setBackgroundColor(pf::Color::white());
    // The order of the titles fixes the indices handled later: 0 confirms the entries, 1 goes to
    // the owner's second button.
    alertChangePassIOS7 = showDialog(content, kPasswordDialogTag,
                                     {pf::localized("alert_ok"), pf::localized(owner_.secondButtonKey)},
                                     weak_from_this());
    return true;
}

std::shared_ptr<pf::View> PasswordChangeDialog::createAlertView(const std::string& title) {
    // The view ends up inside a dialog that this object owns, so a strong capture here would form
    // a cycle and keep both alive.
    std::weak_ptr<PasswordChangeDialog> weak = weak_from_this();
    auto background = Parts::background([weak] {
        if (auto self = weak.lock()) self->clickBackButton();
    });
    background->addSubview(Parts::title(title));
    auto expired = Parts::wrappedText(pf::localized("password_has_expired"), 14, 50);
    background->addSubview(expired);

    double top = expired->frame().maxY();
    const auto addRow = [&](const std::shared_ptr<pf::View>& row) {
        row->setFrame({Parts::kInset, top, Parts::kInnerWidth, Parts::kLineHeight});
        background->addSubview(row);
        top += Parts::kLineHeight;
    };
    // Each build replaces the field members, so they refer to the newest dialog. They stay set
    // after it closes.
    newPasswordField_ = Parts::secureField(kNewPasswordFieldTag, "message_new_password", weak_from_this());
    confirmField_ = Parts::secureField(kConfirmFieldTag, "message_new_password2", weak_from_this());
    addRow(Parts::caption(pf::localized("message_new_password")));
    addRow(newPasswordField_);
    addRow(Parts::caption(pf::localized("message_new_password2")));
    addRow(confirmField_);

    // Without policy text the view ends a margin below the fourth row. With it, the text starts at
    // that row's lower edge and its own bottom becomes the height.
    double height = top + Parts::kBottomMargin;
    const std::string rules = StorageServiceLogic::getPasswordPolicyContent().value_or("");
    if (!rules.empty()) {
        auto policy = Parts::wrappedText(rules, 12, top);
        background->addSubview(policy);
        height = policy->frame().maxY();
    }
    background->setFrame({0, 0, kContentWidth, height});

    // The prefill is the entry that confirmEntries last stored in the record, not text taken from
    // the previous fields. Both fields receive it, as they had to match to get that far.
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
        // Taking the failure dialog out of its member first keeps it alive in the local pointer
        // until it is closed, after the password dialog has been opened again.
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
    // The handlers above can clear or replace the member, for example through forceClose.
    // Comparing pointers ensures that only the dialog just closed is dropped, never a successor.
    if (alertChangePassIOS7.get() == &dialog) alertChangePassIOS7.reset();
}

void PasswordChangeDialog::confirmEntries() {
    const std::string newPassword = newPasswordField_ ? newPasswordField_->text() : std::string();
    const std::string confirmation = confirmField_ ? confirmField_->text() : std::string();
    // A failed check leaves the record untouched and sends nothing. The password dialog still
    // closes, and acknowledging the alert opens an empty one.
    if (auto failed = Parts::failedNewPasswordCheck(newPassword, confirmation)) {
        showTaggedAlert("title_password_change_Error", *failed, kCheckFailedTag, {"alert_ok"});
        return;
    }
    auto info = commonAppDelegate::configDefine();
    if (!info) return;
    // Both values must be in the record before doChangePassword runs. An owner without its own
    // source for the current password gets the record's stored one.
    info->oldPass.set(owner_.currentPassword ? owner_.currentPassword() : info->userPass.get());
    info->theNewPass.set(newPassword);
    const Outcome outcome = doChangePassword();
    // An outcome of "continues" skips both owner callbacks here, because an alert or dialog is
    // already waiting to bring the user back.
    if (outcome == Outcome::ended && owner_.changeEnded) owner_.changeEnded();
    if (outcome != Outcome::changed) return;
    // The owner is called while userPass still holds the old password; the record is saved only
    // after a successful change.
    if (owner_.passwordChanged) owner_.passwordChanged(newPassword);
    info->userPass.set(trimSpaces(newPassword));
    info->save();
}

// ---- the request

PasswordChangeDialog::Outcome PasswordChangeDialog::doChangePassword() {
    commonAppDelegate::showActivitor(pf::localized("word_password_changing"));
    const int64_t result = StorageServiceLogic::commonChangePassword(false);
    // The indicator goes away before the result is examined, so it does not cover the alerts
    // below.
    commonAppDelegate::hideActivitor();
    switch (result) {
    case ResultCode::kSuccess:
        showTaggedAlert("message_password_change", "message_password_changed", kChangedTag, {"button_user_login"});
        // Returning does not wait for the alert: the caller updates the record now, while the
        // owner's next sign-in step waits for the alert's button.
        return Outcome::changed;
    case ResultCode::kNoNetwork:
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return Outcome::ended;
    // These results end the change without a message from here; the owner learns of them only
    // through changeEnded.
    case ResultCode::kCancelled:
    case ResultCode::kNotFound:
    case ResultCode::kPasswordRefused:
    case ResultCode::kUnauthorized:
    case ResultCode::kForbidden:
        return Outcome::ended;
    // Re-opening makes sense only if there are rules to show. With an empty policy text the user
    // gets a general alert and the change ends.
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
        // Other results stay silent unless the storage facade's last error is the general failure
        // code.
        if (StorageServiceLogic::getLastErrorCode() == ResultCode::kFailed) {
            AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_folder_failed"));
        }
        return Outcome::ended;
    }
}

void PasswordChangeDialog::showChangePasswordFailedDialog(const std::string& message) {
    // This is a dialog, not an alert, so its button arrives in plovikdialogButtonTouchUpInside and
    // not in alertViewTag.
    alertChangeNewPassFail =
        showDialog(Parts::failureContent(message), kPolicyFailureTag, {pf::localized("alert_ok")}, weak_from_this());
}

void PasswordChangeDialog::showTaggedAlert(const std::string& titleKey, const std::string& messageKey, int64_t tag,
                                           const std::vector<std::string>& buttonKeys, const std::string& cancelKey) {
    std::weak_ptr<PasswordChangeDialog> weak = weak_from_this();
    currentAlertView = Parts::taggedAlert(titleKey, messageKey, tag, buttonKeys, cancelKey, [weak](int64_t at, int64_t index) {
        if (auto self = weak.lock()) self->alertViewTag(at, index);
    });
}

// ---- continuations

void PasswordChangeDialog::reopen(bool filled) {
    showEditedPass = filled;
    // The flag is set above because open(false) keeps it. If the network has gone, no dialog
    // appears and the owner is told, so that it is not left waiting.
    if (!open(false) && owner_.reopenFailed) owner_.reopenFailed();
}

void PasswordChangeDialog::alertViewTag(int64_t tag, int64_t index) {
    // Released before the continuation runs, since that may show another alert and store it in the
    // same member; a later reset would drop the new one.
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
        // Tags unknown to this class belong to the owner, which also gets the button index; the
        // cases above ignore it.
        if (owner_.otherContinuation) owner_.otherContinuation(tag, index);
        break;
    }
}

void PasswordChangeDialog::forceClose() {
    // Each pointer is moved out before closing, so isOpen is already false during the call and the
    // local copy keeps the dialog alive. No owner callback is made from here.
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
    // Without a limit from the owner, every edit passes unchanged.
    if (!owner_.fieldLimit || !field.isSecureTextEntry()) return true;
    const TextLengthLimit::Outcome outcome = TextLengthLimit::apply(field.text(), range, replacement, *owner_.fieldLimit);
    // The limiter can supply a whole new text, which is set directly, and separately decides
    // whether the field may still carry out the edit itself.
    if (outcome.replacementText) field.setText(*outcome.replacementText);
    return outcome.acceptEdit;
}

}  // namespace qv
