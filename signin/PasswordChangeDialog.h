#pragma once
// The password-change dialog that both owners show (the login screen after a manual sign-in
// answered 30, the application-wide prompt during offline work): two secure fields, the
// server's password rules, the four entry checks, the change request, its result alerts and
// the dialogs and alerts that follow, each routed by its tag. The owner's policy says what
// differs: the second button, where the current password comes from, what follows a change,
// the field limit and its own continuations.
//
//   open → OK → checks fail → alert (1200) → re-open empty
//             → request → 1 → alert (1004) → owner signs in again
//                       → 31 → alert (1005) → re-open filled
//                       → 26 with rules → failure dialog (1201) → re-open filled
//                       → other → alert or nothing; the change ends
//        → second button → owner
// Main thread only.

#include "common/PlovikAlertViewDelegate.h"

#include "platform/ui/TextFieldDelegate.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class AlertController;
class TextField;
class View;
}  // namespace pf

namespace qv {

class PlovikAlertView;

class PasswordChangeDialog : public PlovikAlertViewDelegate,
                             public pf::TextFieldDelegate,
                             public std::enable_shared_from_this<PasswordChangeDialog> {
public:
    // Tags of the dialogs and of the continuations after alerts.
    static constexpr int64_t kPasswordDialogTag = 1100;
    static constexpr int64_t kPolicyFailureTag = 1201;
    static constexpr int64_t kCheckFailedTag = 1200;
    static constexpr int64_t kChangedTag = 1004;
    static constexpr int64_t kRepeatedTag = 1005;
    static constexpr int64_t kNewPasswordFieldTag = 1001;
    static constexpr int64_t kConfirmFieldTag = 1002;
    static constexpr double kContentWidth = 284;

    struct Owner {
        std::string secondButtonKey;                           // "word_sign_out" or "alert_cancel"
        std::optional<size_t> fieldLimit;                      // UTF-16 units; none: no limit
        std::function<std::string()> currentPassword;          // sent as the old password
        std::function<void(const std::string&)> passwordChanged;  // before the record takes it
        std::function<void()> changedAndAcknowledged;          // tag 1004
        std::function<void()> secondButton;                    // index 1 of the password dialog
        std::function<void()> reopenFailed;                    // a re-opening found no network
        std::function<void()> changeEnded;                     // a request ended the change
        std::function<void(int64_t tag, int64_t index)> otherContinuation;  // tags of the owner
    };

    // How a change request ended for the owner's bookkeeping.
    enum class Outcome { changed, continues, ended };

    static std::shared_ptr<PasswordChangeDialog> create(Owner owner);

    // Opens the dialog: false after the network alert when the network is unreachable. A call
    // from a sender clears the prefill; re-openings keep it.
    bool open(bool fromSender);
    bool isOpen() const { return alertChangePassIOS7 != nullptr; }
    // The content view of the password dialog, 284 points wide.
    std::shared_ptr<pf::View> createAlertView(const std::string& title);
    // Sends the change from the record's oldPass to theNewPass and reports it.
    Outcome doChangePassword();
    // The failure dialog with the policy text.
    void showChangePasswordFailedDialog(const std::string& message);
    // Continuation after an alert or question: index 0 is the first button, -1 the cancel one.
    void alertViewTag(int64_t tag, int64_t index);
    // Closes everything open; used by forced logout.
    void forceClose();

    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldEndEditing(pf::TextField& field) override;
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                       const std::string& replacement) override;

    bool showEditedPass = false;
    std::shared_ptr<PlovikAlertView> alertChangePassIOS7;
    std::shared_ptr<PlovikAlertView> alertChangeNewPassFail;
    std::shared_ptr<pf::AlertController> currentAlertView;

    // Shows an alert whose buttons continue at `tag` with their index (the cancel button -1).
    void showTaggedAlert(const std::string& titleKey, const std::string& messageKey, int64_t tag,
                         const std::vector<std::string>& buttonKeys, const std::string& cancelKey = {});

private:
    explicit PasswordChangeDialog(Owner owner) : owner_(std::move(owner)) {}

    void reopen(bool filled);
    void confirmEntries();
    void closePasswordDialog();
    void clickBackButton();

    Owner owner_;
    std::shared_ptr<pf::TextField> newPasswordField_;
    std::shared_ptr<pf::TextField> confirmField_;
};

}  // namespace qv
