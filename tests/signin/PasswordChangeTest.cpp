/*
 * Exercises the password dialog through its visible controls, against a command service whose
 * answers are scripted in advance. The dialog is reached in two ways: from the login screen, after
 * a manual sign-in answered 30, and from a QVPasswordChange prompt over another screen. The tests
 * type into the two fields, tap, and then look at the alert, at what the fields hold, at the
 * commands sent and at the stored password. An answer or a network state has to be set before the
 * tap that makes use of it.
 */
#include "signin/LoginViewController.h"
#include "signin/PasswordChangeDialog.h"
#include "signin/QVPasswordChange.h"

#include "SignInScreenTest.h"

#include "app/CubeMenuViewController.h"
#include "support/ScriptedCommandService.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "common/PlovikAlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <string>
#include <vector>

namespace qv {
namespace {

using Command = CloudServiceCommand;
using Answer = qvtest::ScriptedCommandService::Answer;

class PasswordChangeTest : public test::SignInScreenTest {
protected:
    void SetUp() override {
        SignInScreenTest::SetUp();
        // Login goes on answering 30 until a test replaces the answer, so a test that wants the
        // sign-in after a change to succeed scripts Answer{1} before the tap that sends it.
        service.answer(Command::kLogin, Answer{30, 30});
    }
    void TearDown() override {
        // The reachability function is process-wide. An empty one removes the "no network"
        // function some tests install, which would otherwise still be there for the next test.
        commonAppDelegate::setNetworkReachability({});
        // The screen goes first, while the hub, record and configuration that the base fixture
        // takes down are still installed.
        screen.reset();
        SignInScreenTest::TearDown();
    }

    // A manual sign-in answered 30: the login screen's dialog opens.
    void signInExpired() {
        screen = LoginViewController::create();
        show(screen);
        screen->compField()->setText("acme");
        screen->userField()->setText("eve");
        screen->passwordField()->setText("oldpass");
        ASSERT_TRUE(driver.tap("button_user_login")) << driver.lastError();
        ASSERT_TRUE(dialogOpen());
    }
    bool dialogOpen() const { return driver.findByTag(PasswordChangeDialog::kPasswordDialogTag) != nullptr; }
    std::shared_ptr<pf::TextField> field(int64_t tag) const {
        // Null both when no view has the tag and when the view is not a text field, so callers
        // test the result before using it.
        return std::dynamic_pointer_cast<pf::TextField>(driver.findByTag(tag));
    }
    void enter(const std::string& newPassword, const std::string& confirmation) {
        for (const auto& [tag, text] : {std::pair{PasswordChangeDialog::kNewPasswordFieldTag, newPassword},
                                        std::pair{PasswordChangeDialog::kConfirmFieldTag, confirmation}}) {
            auto input = field(tag);
            ASSERT_TRUE(input);
            // A refusal can bring the dialog back filled, so the old text is cleared before
            // typing. For an empty entry the clearing is all that happens.
            input->setText({});
            if (!text.empty()) {
                ASSERT_TRUE(driver.tap(input)) << driver.lastError();
                ASSERT_TRUE(driver.typeText(text));
            }
        }
    }
    std::string filledWith() const {
        auto first = field(PasswordChangeDialog::kNewPasswordFieldTag);
        auto second = field(PasswordChangeDialog::kConfirmFieldTag);
        // Two empty fields give "|", which differs from "(no dialog)", so a dialog that failed to
        // open cannot pass for an empty one.
        return first && second ? first->text() + "|" + second->text() : "(no dialog)";
    }

    qvtest::ScriptedCommandService service;
    std::shared_ptr<LoginViewController> screen;
};

TEST_F(PasswordChangeTest, TheFourChecksReopenTheDialogEmpty) {
    signInExpired();
    EXPECT_EQ(hub->loginStatus(), 0) << "the status stays as it was";
    snapshot("password-dialog");
    struct Case {
        std::string newPassword, confirmation;
        const char* message;
    };
    // The order follows the checks. An empty first field is reported before an empty second one;
    // "Abc123" against "abc123" shows that the comparison minds case; the last two pairs match, so
    // they get past the comparison and fail on the blank at the front or at the end.
    const Case cases[] = {
        {"", "", "message_please_input_new_password"},
        {"abc123", "", "message_please_input_new_password2"},
        {"Abc123", "abc123", "message_wrong_new_password"},
        {" abc123", " abc123", "message_password_space_have"},
        {"abc123 ", "abc123 ", "message_password_space_have"},
    };
    // The cases share one dialog: closing the check's alert must open it again, or the next round
    // has no fields to type into.
    for (const Case& c : cases) {
        enter(c.newPassword, c.confirmation);
        ASSERT_TRUE(driver.tap("alert_ok")) << driver.lastError();
        EXPECT_EQ(alertTitle(), "title_password_change_Error");
        EXPECT_EQ(alertMessage(), c.message);
        // True for the first case alone, so the picture is written once and not overwritten by
        // later rounds.
        if (c.newPassword.empty()) snapshot("password-check-alert");
        ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        EXPECT_TRUE(dialogOpen()) << c.message;
        EXPECT_EQ(filledWith(), "|") << c.message;
    }
    EXPECT_EQ(service.last(Command::kChangePassword), nullptr) << "nothing was sent";
}

TEST_F(PasswordChangeTest, ASuccessfulChangeSignsInWithTheNewPassword) {
    signInExpired();
    enter("new pass1", "new pass1");  // a blank inside is accepted
    // No answer is scripted for kChangePassword in this test; the service's default lets the
    // change through.
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_EQ(service.sent(Command::kChangePassword, "oldPass"), "oldpass");
    EXPECT_EQ(service.sent(Command::kChangePassword, "theNewPass"), "new pass1");
    EXPECT_EQ(alertTitle(), "message_password_change");
    // The record already holds the new password while the alert is up, before its button starts
    // the sign-in that sends it.
    EXPECT_EQ(record->userPass.get(), "new pass1");
    EXPECT_FALSE(dialogOpen());
    snapshot("password-changed-alert");

    service.answer(Command::kLogin, Answer{1});
    ASSERT_TRUE(driver.tapAlertAction("button_user_login"));
    EXPECT_EQ(service.sent(Command::kLogin, "userPass"), "new pass1");
    EXPECT_EQ(hub->loginStatus(), 1);
    EXPECT_NE(std::dynamic_pointer_cast<CubeMenuViewController>(navigation->topViewController()), nullptr);
}

TEST_F(PasswordChangeTest, RefusalsReopenTheDialogFilled) {
    signInExpired();
    service.answer(Command::kChangePassword, Answer{31, 31});
    enter("again1", "again1");
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_EQ(alertMessage(), "cannot_rpt_prev_pass");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(filledWith(), "again1|again1");
    EXPECT_EQ(record->userPass.get(), "oldpass") << "unchanged after a refusal";

    config->currentPasswordPolicy.set("8,1,0,0,0");
    // What answer 26 leads to depends on the stored policy. With rules present the failure dialog
    // opens and the password dialog then returns filled; with an empty policy, tried further down,
    // a plain error alert ends the change.
    service.answer(Command::kChangePassword, Answer{26, 26});
    enter("short1", "short1");
    ASSERT_TRUE(driver.tap("alert_ok"));
    auto failure = driver.findByTag(PasswordChangeDialog::kPolicyFailureTag);
    ASSERT_TRUE(failure);
    // The fixture's localization table is empty, so labels show their keys and the rule can be
    // found by its key.
    EXPECT_FALSE(driver.findAll([](const pf::View& view) {
                           auto* label = dynamic_cast<const pf::Label*>(&view);
                           return label && label->text().find("password_policy_characters") != std::string::npos;
                       }).empty())
        << "the failure dialog shows the rules";
    snapshot("password-policy-failure");
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_EQ(filledWith(), "short1|short1");
    snapshot("password-dialog-with-rules");

    config->currentPasswordPolicy.set({});
    enter("short2", "short2");
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_EQ(alertTitle(), "message_error_bad_requst_400");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_FALSE(dialogOpen()) << "without rules the change ends";
}

TEST_F(PasswordChangeTest, ThePromptsSignOutAsksFirstWithQueuedUploads) {
    show(std::make_shared<QVViewController>());
    // A second controller on the stack makes the sign-out visible at the end: the count falls from
    // 2 to 1.
    navigation->pushViewController(std::make_shared<CubeMenuViewController>(), false);
    auto prompt = QVPasswordChange::create();
    int64_t queued = 2;
    // The count is supplied by the test. With 2 queued, confirming the sign-out leads to a second
    // question about the uploads.
    prompt->queuedUploadCount = [&] { return queued; };
    QuorvaneAppDelegate::shared().setPasswordChange(prompt);
    // Nothing is typed in this test, so "sent1" in both fields can only come from this record
    // value.
    record->theNewPass.set("sent1");

    // The caller stores the result in the flag; the ways a change can end, tested here and below,
    // set it back to false.
    prompt->isPasswordChanging = prompt->changePassword(true);
    driver.settle();
    ASSERT_TRUE(dialogOpen());
    snapshot("prompt-dialog");
    ASSERT_TRUE(driver.tap("word_sign_out"));
    EXPECT_EQ(alertMessage(), "remind_sign_out");
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    EXPECT_EQ(filledWith(), "sent1|sent1") << "cancel brings the dialog back filled";

    ASSERT_TRUE(driver.tap("word_sign_out"));
    ASSERT_TRUE(driver.tapAlertAction("word_sign_out"));
    EXPECT_EQ(alertMessage(), "message_have_uploading_file_stop");
    ASSERT_TRUE(driver.tapAlertAction("alert_no"));
    EXPECT_EQ(filledWith(), "sent1|sent1");

    ASSERT_TRUE(driver.tap("word_sign_out"));
    ASSERT_TRUE(driver.tapAlertAction("word_sign_out"));
    ASSERT_TRUE(driver.tapAlertAction("alert_yes"));
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), 1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(prompt->isPasswordChanging.load());
}

TEST_F(PasswordChangeTest, ThePromptWithoutNetworkOpensNothing) {
    show(std::make_shared<QVViewController>());
    // Set before the call, because changePassword itself looks at the network and answers false
    // without it.
    commonAppDelegate::setNetworkReachability([] { return false; });
    auto prompt = QVPasswordChange::create();
    EXPECT_FALSE(prompt->changePassword(true));
    driver.settle();
    EXPECT_EQ(alertTitle(), "Network Error");
    EXPECT_FALSE(dialogOpen());
}

TEST_F(PasswordChangeTest, AReopeningWithoutNetworkEndsThePromptsChange) {
    show(std::make_shared<QVViewController>());
    auto prompt = QVPasswordChange::create();
    prompt->isPasswordChanging = prompt->changePassword(true);
    driver.settle();
    enter("", "");
    ASSERT_TRUE(driver.tap("alert_ok"));
    // The network goes away between the check's alert and its button, since that button is what
    // would open the dialog again. The reopening must then end the change and not leave the flag
    // set.
    commonAppDelegate::setNetworkReachability([] { return false; });
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(prompt->isPasswordChanging.load()) << "the automatic sign-in loop may try again";
}

TEST_F(PasswordChangeTest, ForcedCloseTakesEverythingAway) {
    show(std::make_shared<QVViewController>());
    auto prompt = QVPasswordChange::create();
    prompt->isPasswordChanging = prompt->changePassword(true);
    driver.settle();
    enter("", "");
    ASSERT_TRUE(driver.tap("alert_ok"));
    // The empty entry has put the check's alert up, so forceClose meets a change that is waiting
    // on an alert and would reopen its dialog afterwards.
    ASSERT_NE(driver.visibleAlert(), nullptr);
    prompt->forceClose();
    // Gives a late reopening time to appear before the checks.
    driver.wait(1);
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(prompt->isPasswordChanging.load());
}

TEST_F(PasswordChangeTest, APromptChangeThatSignsInLeavesOfflineWork) {
    show(std::make_shared<QVViewController>());
    // Starts as true so that the new sign-in can be seen to clear it.
    hub->isForcedLogin = true;
    service.answer(Command::kLogin, Answer{1});
    auto prompt = QVPasswordChange::create();
    prompt->isPasswordChanging = prompt->changePassword(true);
    driver.settle();
    enter("fresh1", "fresh1");
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_TRUE(prompt->isPasswordChanging.load()) << "still changing until the new sign-in";
    ASSERT_TRUE(driver.tapAlertAction("button_user_login"));
    EXPECT_EQ(service.sent(Command::kLogin, "isAutoLogin"), "1");
    EXPECT_FALSE(hub->isForcedLogin.load());
    EXPECT_FALSE(prompt->isPasswordChanging.load());
}

}  // namespace
}  // namespace qv
