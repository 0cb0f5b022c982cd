#pragma once
// The settings screen's password change: a dialog of three secure fields (current, new and
// confirmation), five checks in order, the change request and its result table, and the
// count of wrong current passwords whose third one signs the user out through the screen.
// The settings screen owns one for each of its visits, so the count starts at 0 per visit.
//
//   open → OK → a check fails → alert (1200) → re-open empty
//             → request → 1 → alert; userPass takes the new password
//                       → 9 → count + 1 → alert (1200) → re-open empty, or the third: sign out
//                       → 31 → alert (1005) → re-open filled (not counted)
//                       → 26 with rules → failure dialog (1201) → re-open filled
//                       → other → alert or nothing; the change ends
//        → cancel → closed
// The typed passwords go only to the record's oldPass and theNewPass (keychain entries) and to
// the request. Main thread only.

#include "common/PlovikAlertViewDelegate.h"

#include "platform/ui/TextFieldDelegate.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pf {
class AlertController;
class TextField;
class View;
}  // namespace pf

namespace qv {

class PlovikAlertView;

class SettingsPasswordChange : public PlovikAlertViewDelegate,
                               public pf::TextFieldDelegate,
                               public std::enable_shared_from_this<SettingsPasswordChange> {
public:
    static constexpr int64_t kPasswordDialogTag = 1100;
    static constexpr int64_t kPolicyFailureTag = 1201;
    static constexpr int64_t kReopenEmptyTag = 1200;
    static constexpr int64_t kReopenFilledTag = 1005;
    static constexpr int64_t kCurrentFieldTag = 1000;
    static constexpr int64_t kNewFieldTag = 1001;
    static constexpr int64_t kConfirmFieldTag = 1002;
    static constexpr size_t kSecureFieldLimit = 30;  // UTF-16 units
    static constexpr int64_t kWrongCurrentLimit = 3;

    // `signOut` is the settings screen's sign-out (which asks first while uploads are queued).
    static std::shared_ptr<SettingsPasswordChange> create(std::function<void()> signOut);

    // Opens the dialog: the network alert without a network, the refusal alert when the server
    // does not allow changes. A sender (the settings button) clears the prefill.
    void changePassword(bool fromSender);
    // The content of the dialog, 284 points wide.
    std::shared_ptr<pf::View> createAlertView(const std::string& title);
    // Sends the change from the record's oldPass to theNewPass; true only on success.
    bool doChangePassword();
    void showChangePasswordFailedDialog(const std::string& message);
    // Continuation after an alert closed (tags 1005, 1200 and 1201; others are ignored).
    void alertViewTag(int64_t tag, int64_t index);

    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldEndEditing(pf::TextField& field) override;
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                       const std::string& replacement) override;

    std::shared_ptr<PlovikAlertView> alertChangePassIOS7;  // the open password dialog
    std::shared_ptr<PlovikAlertView> alertChangeNewPassFail;
    std::shared_ptr<pf::AlertController> currentAlertView;
    bool showEditedPass = false;
    int64_t changePasswordCurrentIncorrectNum = 0;

private:
    explicit SettingsPasswordChange(std::function<void()> signOut) : signOut_(std::move(signOut)) {}

    void confirmEntries();
    void reopenOrSignOut(bool filled);
    void showAlert(const std::string& titleKey, const std::string& messageKey, int64_t tag);
    void clickBackButton();

    std::function<void()> signOut_;
    std::shared_ptr<pf::TextField> currentField_;
    std::shared_ptr<pf::TextField> newField_;
    std::shared_ptr<pf::TextField> confirmField_;
};

}  // namespace qv
