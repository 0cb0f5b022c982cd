/*
 * Connects a password dialog to the sign-in or sign-out that follows it. create() gives the dialog
 * a set of callbacks, and changePassword() opens it. An acknowledged change leads to
 * signInAgain(), while the second button leads to a sign-out question whose answer arrives in
 * alertViewTag() and may raise a second question about queued uploads. Steps that end the change
 * clear isPasswordChanging; steps that leave a dialog or question open do not touch it.
 */
#include "signin/QVPasswordChange.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "signin/PasswordChangeDialog.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace qv {

std::shared_ptr<QVPasswordChange> QVPasswordChange::create() {
    auto prompt = std::shared_ptr<QVPasswordChange>(new QVPasswordChange());
    // The prompt owns the dialog and the dialog is given these callbacks, so they hold the prompt
    // weakly; a shared capture would tie the two in a cycle. A callback that runs after the prompt
    // is gone does nothing.
    std::weak_ptr<QVPasswordChange> weak = prompt;
    PasswordChangeDialog::Owner owner;
    owner.secondButtonKey = "word_sign_out";
    owner.currentPassword = [] {
        auto info = commonAppDelegate::configDefine();
        return info ? info->userPass.get() : std::string();
    };
    owner.changedAndAcknowledged = [weak] {
        if (auto self = weak.lock()) self->signInAgain();
    };
    owner.secondButton = [weak] {
        if (auto self = weak.lock()) self->askSignOut();
    };
    // Without network no dialog came back: the change is over, so the automatic sign-in loop
    // may try again.
    owner.reopenFailed = [weak] {
        if (auto self = weak.lock()) self->isPasswordChanging = false;
    };
    owner.changeEnded = [weak] {
        if (auto self = weak.lock()) self->isPasswordChanging = false;
    };
    owner.otherContinuation = [weak](int64_t tag, int64_t index) {
        if (auto self = weak.lock()) self->alertViewTag(tag, index);
    };
    prompt->dialog_ = PasswordChangeDialog::create(std::move(owner));
    return prompt;
}

bool QVPasswordChange::changePassword(bool fromSender) { return dialog_->open(fromSender); }

void QVPasswordChange::askSignOut() {
    dialog_->showTaggedAlert("warning", "remind_sign_out", kSignOutQuestionTag, {"word_sign_out"}, "alert_cancel");
}

void QVPasswordChange::signInAgain() {
    // Only a successful sign-in clears isForcedLogin, but isPasswordChanging is cleared either
    // way, so a failed one does not keep the automatic sign-in loop waiting.
    if (StorageServiceLogic::commonLogin(true) == ResultCode::kSuccess) {
        if (auto hub = commonAppDelegate::calDataManger()) hub->isForcedLogin = false;
    }
    isPasswordChanging = false;
}

void QVPasswordChange::signOut() {
    commonAppDelegate::forceLogout();
    if (auto window = commonAppDelegate::window()) {
        if (auto navigation = std::dynamic_pointer_cast<pf::NavigationController>(window->rootViewController())) {
            navigation->popToRootViewControllerAnimated(true);
        }
    }
    isPasswordChanging = false;
}

void QVPasswordChange::alertViewTag(int64_t tag, int64_t index) {
    const auto reopenFilled = [this] {
        // Set before open() so that it already holds when the dialog opens. If open() answers
        // false there is no dialog left to end the change, so the flag is cleared here.
        dialog_->showEditedPass = true;
        if (!dialog_->open(false)) isPasswordChanging = false;
    };
    if (tag == kSignOutQuestionTag) {
        // Index -1 is the cancel button and 0 the first listed one; other indexes do nothing and
        // leave the flag as it was.
        if (index == -1) {
            reopenFilled();
        } else if (index == 0) {
            // With no counter connected, or a count of 0, sign-out runs at once; from 1 queued
            // upload on, the user is asked first.
            if (queuedUploadCount && queuedUploadCount() >= 1) {
                dialog_->showTaggedAlert("alert", "message_have_uploading_file_stop", kQueuedUploadsTag, {"alert_yes"},
                                         "alert_no");
            } else {
                signOut();
            }
        }
    } else if (tag == kQueuedUploadsTag) {
        if (index == 0) {
            signOut();
        } else if (index == -1) {
            reopenFilled();
        }
    }
}

void QVPasswordChange::forceClose() {
    dialog_->forceClose();
    isPasswordChanging = false;
}

}  // namespace qv
