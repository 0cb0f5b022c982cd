// The settings page's password change against quorvane-server in process: the five checks
// in order, the result table, the policy label by server version and the field limit.
#include "SettingsScreenTest.h"

#include "settings/ConfigEditView.h"
#include "settings/SettingsPasswordChange.h"

#include "common/PlovikAlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "server/PolicyHeaders.h"

namespace qv {
namespace {

using Change = SettingsPasswordChange;

// Opens the password dialog from the settings page, types into its three fields and checks the
// alert that follows, what the re-opened dialog holds and what the record stores. The base fixture
// has already signed in "ann" with "secret1", so that text is the right current password until a
// test changes it. A test fills and submits the dialog, answers the result alert, and then reads
// the fields, which exist just while the dialog is open. A dialog that has come back must be
// cancelled before the next submit, because filling starts by opening a new one.
class SettingsPasswordTest : public test::SettingsScreenTest {
protected:
    // The base set-up signs in and builds the navigation stack that push needs, so it has to run
    // first.
    void SetUp() override {
        SettingsScreenTest::SetUp();
        page = push(ConfigEditView::create());
    }
    // Gives null both when no view carries the tag and when the view is not a text field, so a
    // closed dialog shows up as null.
    std::shared_ptr<pf::TextField> field(int64_t tag) const {
        return std::dynamic_pointer_cast<pf::TextField>(driver.findByTag(tag));
    }
    // Opens the dialog itself and expects to find it closed. The ASSERT macros need a void
    // function and leave just this one on failure, so a caller still runs its next line.
    void fill(const std::string& current, const std::string& fresh, const std::string& confirmation) {
        ASSERT_TRUE(driver.tap("message_password_change")) << driver.lastError();
        ASSERT_NE(driver.findByTag(Change::kPasswordDialogTag), nullptr) << "the dialog is open";
        const std::pair<int64_t, std::string> entries[] = {
            {Change::kCurrentFieldTag, current}, {Change::kNewFieldTag, fresh}, {Change::kConfirmFieldTag, confirmation}};
        for (const auto& [tag, text] : entries) {
            auto input = field(tag);
            ASSERT_TRUE(input);
            // Empty text means the user never touched the field: nothing is typed and the field
            // keeps what the dialog opened with.
            if (!text.empty()) typeInto(input, text);
        }
    }
    // Returns with the outcome still on screen, an alert or the policy failure dialog, which the
    // test must answer itself.
    void submit(const std::string& current, const std::string& fresh, const std::string& confirmation) {
        fill(current, fresh, confirmation);
        ASSERT_TRUE(driver.tap("alert_ok")) << driver.lastError();
    }
    // Joins the three texts in the order current, new, confirmation, with a bar after each:
    // "secret1|ab1|ab1|". Three empty fields give "|||", while a closed dialog gives
    // "(none)|(none)|(none)|", so comparing with "|||" also proves that the dialog is open.
    std::string fieldTexts() const {
        std::string texts;
        for (const int64_t tag : {Change::kCurrentFieldTag, Change::kNewFieldTag, Change::kConfirmFieldTag}) {
            auto input = field(tag);
            texts += (input ? input->text() : std::string("(none)")) + "|";
        }
        return texts;
    }
    // Looks for the text key inside any label on screen rather than for a tag, so text around the
    // key does not matter.
    bool policyLabelShown() const {
        return !driver.findAll([](const pf::View& view) {
                          auto* label = dynamic_cast<const pf::Label*>(&view);
                          return label && label->text().find("password_policy") != std::string::npos;
                      }).empty();
    }

    std::shared_ptr<ConfigEditView> page;
};

TEST_F(SettingsPasswordTest, TheFiveChecksInOrderReopenTheDialogEmpty) {
    struct Case {
        const char* current;
        const char* fresh;
        const char* confirmation;
        const char* message;
    };
    // Each row satisfies the checks that come before the one it names, which pins their order. Row
    // four differs in the case of one letter, so the comparison must be exact. The last two rows
    // repeat the spaced password in both fields, so they get past the comparison and reach the
    // space check, once with a leading and once with a trailing space.
    const Case cases[] = {
        {"", "new1", "new1", "message_please_input_current_password"},
        {"secret1", "", "new1", "message_please_input_new_password"},
        {"secret1", "new1", "", "message_please_input_new_password2"},
        {"secret1", "Abc1", "abc1", "message_wrong_new_password"},
        {"secret1", " abc1", " abc1", "message_password_space_have"},
        {"secret1", "abc1 ", "abc1 ", "message_password_space_have"},
    };
    for (const Case& c : cases) {
        submit(c.current, c.fresh, c.confirmation);
        EXPECT_EQ(alertMessage(), c.message) << c.message;
        ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        EXPECT_EQ(fieldTexts(), "|||") << c.message << ": re-opened empty";
        // Closes the re-opened dialog, so that the next row can open its own.
        ASSERT_TRUE(driver.tap("alert_cancel"));
    }
    // The sign-in must have left requests in the recorder; with an empty list the loop below would
    // pass without checking anything.
    EXPECT_TRUE(server->recorder().requests().size() > 0);
    for (const auto& request : server->recorder().requests()) {
        EXPECT_EQ(request.target.find("changepassword"), std::string::npos) << "no check sent anything";
    }
}

TEST_F(SettingsPasswordTest, ASuccessStoresThePasswordForTheNextSignIn) {
    // The space inside the new password is deliberate: the space check refuses one at either end,
    // but this one goes through.
    submit("secret1", "a b4pass", "a b4pass");
    EXPECT_EQ(alertMessage(), "message_password_changed");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(driver.findByTag(Change::kPasswordDialogTag), nullptr);
    EXPECT_EQ(record->userPass.get(), "a b4pass");
    // Reads the record back from its store, so the next check sees the saved value and not the one
    // left in memory.
    record->load();
    EXPECT_EQ(record->userPass.get(), "a b4pass") << "kept in the keychain store";
    EXPECT_EQ(StorageServiceLogic::commonLogin(false), ResultCode::kSuccess) << "the next sign-in uses it";
}

TEST_F(SettingsPasswordTest, TheThirdWrongCurrentPasswordSignsOutAskingFirstWithAQueuedUpload) {
    // The waiting upload is what makes the sign-out ask before it goes ahead.
    queueOneUpload();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        submit("wrong", "fresh4pass", "fresh4pass");
        EXPECT_EQ(alertMessage(), "message_wrong_current_password") << attempt;
        // The count goes up before the alert is answered, so it reads 1, 2 and then 3 here.
        // Answering the third alert sets it back to 0.
        EXPECT_EQ(page->passwordChange()->changePasswordCurrentIncorrectNum, attempt);
        ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        // After the third alert the sign-out question comes up in place of the dialog, so there is
        // nothing to cancel.
        if (attempt < 3) {
            EXPECT_EQ(fieldTexts(), "|||") << attempt << ": re-opened empty";
            ASSERT_TRUE(driver.tap("alert_cancel"));
        }
    }
    EXPECT_EQ(alertMessage(), "message_have_uploading_file_stop") << "the sign-out asks first";
    EXPECT_EQ(page->passwordChange()->changePasswordCurrentIncorrectNum, 0);
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    // The sign-out goes on after the tap; its call count and the return to the root are read once
    // the screen is at rest.
    driver.settle();
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), 1);
    EXPECT_TRUE(atRoot());
}

TEST_F(SettingsPasswordTest, ARepeatedPasswordReopensFilledWithoutCounting) {
    // The new password equals the current one, which none of the five checks refuses. Unlike a
    // wrong current password, this outcome keeps the typed texts and leaves the count at 0.
    submit("secret1", "secret1", "secret1");
    EXPECT_EQ(alertMessage(), "cannot_rpt_prev_pass");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(fieldTexts(), "secret1|secret1|secret1|");
    EXPECT_EQ(page->passwordChange()->changePasswordCurrentIncorrectNum, 0);
    EXPECT_EQ(record->userPass.get(), "secret1");
}

TEST_F(SettingsPasswordTest, APolicyRefusalShowsTheRulesOrTheBareTitle) {
    server->policy().set("x-xqs-password-policy", "8,1,0,0,0");
    // The fixture signed in before the header was set, so a second sign-in is needed to bring the
    // policy into the settings.
    ASSERT_EQ(StorageServiceLogic::commonLogin(false), ResultCode::kSuccess);  // takes the policy in
    submit("secret1", "ab1", "ab1");
    ASSERT_NE(driver.findByTag(Change::kPolicyFailureTag), nullptr) << "the failure dialog with the rules";
    snapshot("settings-password-policy-failure");
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_EQ(fieldTexts(), "secret1|ab1|ab1|") << "re-opened filled";
    ASSERT_TRUE(driver.tap("alert_cancel"));

    server->policy().remove("x-xqs-password-policy");
    // Removing the header does not touch the value the earlier sign-in stored, so that is cleared
    // too. With no rules to show, the refusal becomes a plain alert.
    config->currentPasswordPolicy.set("");
    submit("secret1", "ab1", "ab1");
    EXPECT_EQ(alertTitle(), "message_error_bad_requst_400");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(driver.findByTag(Change::kPasswordDialogTag), nullptr) << "not re-opened";
}

TEST_F(SettingsPasswordTest, PolicyLabelOnlyForServersOfTheNewerChange) {
    // With a policy present in each round, the server version alone decides whether the label
    // shows. The second row holds two versions in one comma-separated string.
    config->currentPasswordPolicy.set("8,1,0,0,0");
    const std::pair<const char*, bool> versions[] = {{"2.2", true}, {"2.0,2.21", true}, {"3.0", false}, {"", false}};
    for (const auto& [version, shown] : versions) {
        config->currentServerVersion.set(version);
        ASSERT_TRUE(driver.tap("message_password_change"));
        EXPECT_EQ(policyLabelShown(), shown) << version;
        // One picture is enough, so it is taken for the first version and not for the second one
        // that shows the label.
        if (shown && std::string(version) == "2.2") snapshot("settings-password-dialog");
        ASSERT_TRUE(driver.tap("alert_cancel"));
    }
}

TEST_F(SettingsPasswordTest, APasteOfFortyCharactersKeepsThirty) {
    ASSERT_TRUE(driver.tap("message_password_change"));
    auto input = field(Change::kNewFieldTag);
    ASSERT_TRUE(input);
    auto limit = input->delegate();
    ASSERT_TRUE(limit);
    const std::string pasted(40, 'p');
    // The delegate writes the shortened text itself and answers false, which keeps the field from
    // inserting the full paste as well. Of 40 characters, 30 stay.
    EXPECT_FALSE(limit->shouldChangeCharactersInRange(*input, {0, 0}, pasted));
    EXPECT_EQ(input->text(), std::string(30, 'p'));
}

TEST_F(SettingsPasswordTest, NoDialogWithoutNetworkOrPermission) {
    record->enabledChangePassword = false;
    page->changePassword();
    EXPECT_EQ(alertMessage(), "message_cannot_change_password");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    // The permission is still off here, yet the network alert appears, so the network is looked at
    // before the permission.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    page->changePassword();
    EXPECT_EQ(alertTitle(), "Network Error");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(driver.findByTag(Change::kPasswordDialogTag), nullptr);
}

}  // namespace
}  // namespace qv
