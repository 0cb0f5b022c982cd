// The login screen's password dialog against quorvane-server in process: a repeated password
// and a password under the server's policy re-open it filled, then a good one signs in.
#include "config/Settings.h"
#include "signin/LoginViewController.h"
#include "signin/PasswordChangeDialog.h"

#include "EmulatorScreenTest.h"

#include "platform/ui/Label.h"
#include "server/PolicyHeaders.h"

#include <string>

namespace qv {
namespace {

// Here the answers come from a running server, so the policy has to travel the whole way: from the
// server's header through the installed settings into config->currentPasswordPolicy, which the
// dialog's rules are checked against below.
class PasswordDialogOnEmulator : public test::EmulatorScreenTest {
protected:
    void SetUp() override {
        EmulatorScreenTest::SetUp();
        // The policy of the server's answers reaches the configuration through the settings.
        settings = Settings::create();
        commonAppDelegate::setSettings(settings);
        // Set before the first request, so that the answer to the sign-in already carries it. The
        // test relies on "ab1" falling short of this policy and "fresh4pass" meeting it.
        server->policy().set("x-xqs-password-policy", "4,1,0,0,0");
    }
    void TearDown() override {
        // The facade lets go of the settings before the fixture drops its own pointer and the base
        // takes the rest down.
        commonAppDelegate::setSettings(nullptr);
        settings.reset();
        EmulatorScreenTest::TearDown();
    }
    std::shared_ptr<pf::TextField> field(int64_t tag) const {
        return std::dynamic_pointer_cast<pf::TextField>(driver.findByTag(tag));
    }
    // Types both entries and taps the dialog's button.
    void submit(const std::string& password) {
        for (const int64_t tag : {PasswordChangeDialog::kNewPasswordFieldTag, PasswordChangeDialog::kConfirmFieldTag}) {
            auto input = field(tag);
            ASSERT_TRUE(input);
            // After a refusal the dialog still holds the previous entry, which must not mix with
            // the new one.
            input->setText({});
            typeInto(input, password);
        }
        ASSERT_TRUE(driver.tap("alert_ok")) << driver.lastError();
    }
    std::string filledWith() const {
        auto first = field(PasswordChangeDialog::kNewPasswordFieldTag);
        auto second = field(PasswordChangeDialog::kConfirmFieldTag);
        return first && second ? first->text() + "|" + second->text() : "(no dialog)";
    }

    std::shared_ptr<Settings> settings;
};

// The three submissions build on each other: each refusal has to bring the dialog back, as the
// next submit types into it.
TEST_F(PasswordDialogOnEmulator, RefusalsReopenItFilledUntilAGoodPasswordSignsIn) {
    showLogin();
    signInByHand("acme", "eve", "oldpass");
    ASSERT_NE(driver.findByTag(PasswordChangeDialog::kPasswordDialogTag), nullptr);
    EXPECT_EQ(config->currentPasswordPolicy.get(), "4,1,0,0,0") << "taken in from the server's answers";

    // The password just used to sign in, so the server sees a repetition.
    submit("oldpass");
    EXPECT_EQ(alertMessage(), "cannot_rpt_prev_pass");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(filledWith(), "oldpass|oldpass");

    submit("ab1");
    ASSERT_NE(driver.findByTag(PasswordChangeDialog::kPolicyFailureTag), nullptr);
    EXPECT_FALSE(driver.findAll([](const pf::View& view) {
                           auto* label = dynamic_cast<const pf::Label*>(&view);
                           return label && label->text().find("password_policy_number") != std::string::npos;
                       }).empty())
        << "the failure dialog shows the server's rules";
    snapshot("emulator-password-policy-failure");
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_EQ(filledWith(), "ab1|ab1");
    EXPECT_EQ(record->userPass.get(), "oldpass") << "unchanged after refusals";

    submit("fresh4pass");
    EXPECT_EQ(alertTitle(), "message_password_change");
    // Until this tap only the change has been made; the button sends the sign-in that moves the
    // status to 1 and shows the menu.
    ASSERT_TRUE(driver.tapAlertAction("button_user_login"));
    EXPECT_EQ(hub->loginStatus(), 1);
    EXPECT_EQ(record->userPass.get(), "fresh4pass");
    EXPECT_TRUE(menuShown());
}

}  // namespace
}  // namespace qv
