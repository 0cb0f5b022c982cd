#pragma once
// The first screen: company code, user ID and password, kept in the per-user record, and the
// sign-in through the storage facade. At start-up it ends an expired session, schedules an
// automatic sign-in with the stored identity, or waits for the user. A successful sign-in
// starts the session (login status 1, push registration, the offline engine, the push token)
// and pushes the main menu; an automatic one that fails while offline use is allowed opens the
// menu in offline work. Every result of a sign-in ends in one of the branches of loginAction.
//
// Layouts: one combined field "user@company" when the edition asks for it, else three rows
// (company code, user ID, password). The fields keep to their length limits in UTF-16 units.
// Main thread only, except the pending push-token removal at start-up (a global queue).

#include "common/OptionLabelDelegate.h"
#include "screens/QVViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TextFieldDelegate.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pf {
class Button;
class ImageView;
class Label;
class TextField;
class View;
}  // namespace pf

namespace qv {

class OptionLabel;
class PasswordChangeDialog;
class QVButton;
class QVLabel;

class LoginViewController : public QVViewController, public pf::TextFieldDelegate, public OptionLabelDelegate {
public:
    // Input limits (UTF-16 units).
    static constexpr size_t kSecureFieldLimit = 30;  // company code, password, any secure field
    static constexpr size_t kUserFieldLimit = 255;
    static constexpr size_t kCombinedFieldLimit = 70;
    static constexpr size_t kOtherFieldLimit = 256;
    // Delay of the automatic sign-in after the screen is built.
    static constexpr double kAutoLoginDelaySeconds = 0.1;
    // User-defaults keys read here.
    static constexpr const char* kPushTokenKey = "quorvane_push_token";
    static constexpr const char* kLoginServerIPKey = "LoginServerIP_key";
    static constexpr const char* kLoginServerPortKey = "LoginServerPort_key";

    static std::shared_ptr<LoginViewController> create();
    ~LoginViewController() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    pf::StatusBarStyle preferredStatusBarStyle() const override { return pf::StatusBarStyle::LightContent; }
    bool isLoginScreen() const override { return true; }

    // Refills the fields from the record (also after the sign-in flow's forced logouts).
    void doManualViewWillAppear();
    // The login button and the return key of the last field.
    void doLogin();
    // The automatic sign-in.
    void loginAction();
    void loginAction(bool automatic);
    void handleSingleTap();
    // Opens the password-reset page of the authentication server.
    void optionLabelclickButtonRight() override;
    // Stores the check option's state in the record, without saving.
    void optionLabelValueChanged(OptionLabel& optionLabel, bool valueChanged) override;
    // Opens the password-change dialog; a non-empty sender clears the prefill.
    void changePassword(bool fromSender);

    // ---- text fields
    bool textFieldShouldReturn(pf::TextField& field) override;
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                       const std::string& replacement) override;

    // ---- for the shell and tests
    const std::shared_ptr<pf::TextField>& userAndcompField() const { return userAndcompField_; }
    const std::shared_ptr<pf::TextField>& userField() const { return userField_; }
    const std::shared_ptr<pf::TextField>& compField() const { return compField_; }
    const std::shared_ptr<pf::TextField>& passwordField() const { return passwordField_; }
    const std::shared_ptr<OptionLabel>& savePassword() const { return savePassword_; }
    const std::shared_ptr<pf::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<PasswordChangeDialog>& passwordDialog() const { return passwordDialog_; }
    // The limit of a field whose delegate this screen is.
    size_t limitOf(const pf::TextField& field) const;
    // The background image's name for a screen of this size; empty when none exists.
    static std::string backgroundImageName();
    // That image with its name; nothing when none exists.
    static std::pair<std::string, pf::Image> backgroundImage();

private:
    LoginViewController() = default;

    bool oneFieldLayout() const;
    void buildFields();
    std::shared_ptr<pf::TextField> makeField(const std::string& placeholder, bool secure);
    using Row = std::pair<std::shared_ptr<QVLabel>, std::shared_ptr<pf::TextField>>;
    void layoutPanel(pf::View& panel, const std::vector<Row>& rows);
    void buildBottomControls(double panelBottom);
    void takeStartUpDecisions();
    void sendPendingPushRemoval();
    void endAllEditing();
    void keyboardWillShow(const pf::Notification& note);
    void keyboardWillHide();

    bool typedTextIsAscii() const;
    void storeTypedIdentity();
    void resetAccountValues();
    void loginSucceeded(bool automatic);
    void enterOfflineWork(int64_t result);
    void loginFailed(int64_t result);
    void registerStoredPushToken();
    void startOfflineEngine(bool automatic);
    void pushMainMenu();
    void popToSelf(bool animated);

    std::shared_ptr<pf::ImageView> backgroundView_;
    std::shared_ptr<pf::View> backViewALLControls_;
    std::shared_ptr<pf::TextField> userAndcompField_;
    std::shared_ptr<pf::TextField> userField_;
    std::shared_ptr<pf::TextField> compField_;
    std::shared_ptr<pf::TextField> passwordField_;
    std::shared_ptr<OptionLabel> savePassword_;
    std::shared_ptr<QVButton> loginButton_;
    std::shared_ptr<PasswordChangeDialog> passwordDialog_;
    std::vector<pf::ScopedObserver> keyboardObservers_;
};

}  // namespace qv
