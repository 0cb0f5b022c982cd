/*
 * Drives the login screen by taps and typed text against a scripted service, then checks which
 * commands were sent, in which order, and what state the sign-in left. The fixture points the
 * storage config at a local address and counts the login-end notifications. The push token, the
 * waiting token removal and the login answer must be in place before the screen is shown, because
 * showing it already sends the removal. After the button tap, the results are read from the
 * service's log, the record, the keychain, the hub and the navigation stack.
 */
#include "config/LoginViewController.h"

#include "SignInScreenTest.h"

#include "app/ActivityOverlay.h"
#include "app/CubeMenuViewController.h"
#include "config/CreateDeviceIDViewController.h"
#include "config/KeyChainSave.h"
#include "support/ScriptedCommandService.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <string>
#include <vector>

namespace qv {
namespace {

using Command = CloudServiceCommand;
using Answer = qvtest::ScriptedCommandService::Answer;
using qvtest::ScriptedCommandService;

// Fixture holding the scripted service, the screen and the login-end counter. The observer's
// callback captures the fixture, so it must not outlive it.
class LoginScreenTest : public test::SignInScreenTest {
protected:
    void SetUp() override {
        SignInScreenTest::SetUp();
        hub->storageConfig->useHttps = false;
        hub->storageConfig->connectUrl.set("http://127.0.0.1:8080");
        loginEnds = pf::ScopedObserver(pf::NotificationCenter::defaultCenter(),
                                       pf::NotificationCenter::defaultCenter().addObserver(
                                           std::string(StorageServiceLogic::kLoginEnd),
                                           [this](const pf::Notification&) { ++loginEndCount; }));
    }
    void TearDown() override {
        // The observer goes first, so nothing posted while the screen is released is counted; the
        // base is torn down last because the screen was shown through it.
        loginEnds.reset();
        screen.reset();
        SignInScreenTest::TearDown();
    }

    void showLogin() {
        screen = LoginViewController::create();
        show(screen);
    }
    void storeIdentity(const std::string& company = "acme", const std::string& user = "ann",
                       const std::string& password = "secret1") {
        record->companyCode.set(company);
        record->userName.set(user);
        record->userPass.set(password);
        record->save();
    }
    // Taps the field and types, as a person does.
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        // A failed ASSERT leaves only this helper: the typing is skipped, but the calling test
        // goes on.
        ASSERT_TRUE(driver.tap(field)) << driver.lastError();
        ASSERT_TRUE(driver.typeText(text)) << driver.lastError();
    }
    bool menuShown() const {
        // The cast gives null for another screen and also for an empty stack, so both count as not
        // shown.
        return std::dynamic_pointer_cast<CubeMenuViewController>(navigation->topViewController()) != nullptr;
    }
    bool deviceScreenShown() const {
        return std::dynamic_pointer_cast<CreateDeviceIDViewController>(navigation->topViewController()) != nullptr;
    }

    ScriptedCommandService service;
    std::shared_ptr<LoginViewController> screen;
    pf::ScopedObserver loginEnds;
    int loginEndCount = 0;
};

TEST_F(LoginScreenTest, ATypedManualSignInStartsTheSession) {
    record->enableNotification = 1;
    pf::UserDefaults::standard().setString("tok123", LoginViewController::kPushTokenKey);
    pf::Value removal;
    // A token removal left over from an earlier session, with that session's own authorization.
    removal.set("Url", "http://127.0.0.1:8080/UNTOKENREGIST/iPhone/old");
    removal.set("Authorization", "old-session");
    KeyChainSave::saveKey(std::string(KeyChainSave::kPushUnregistInfoKey), removal);
    // The answer's "Ann" differs from the typed "ann", so the full name checked later can only
    // come from the answer.
    service.answer(Command::kLogin, Answer{1, std::nullopt, {{"UserName", "Ann"}, {"Authorization", "a:b:c:d"}}});
    showLogin();
    // Waiting for this first command fixes its place in the log before anything is typed. Sending
    // it does not delete the stored entry; that happens after the sign-in.
    ASSERT_TRUE(driver.runUntil([&] { return service.count() == 1; })) << "the waiting removal is sent at start-up";
    EXPECT_TRUE(KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey))) << "and stays kept";
    snapshot("login-empty");

    // Blanks are put before, after and on both sides of the three values, so each side of the
    // trimming is tried.
    typeInto(screen->compField(), " acme");
    typeInto(screen->userField(), "ann ");
    typeInto(screen->passwordField(), " secret1 ");
    ASSERT_TRUE(driver.tapAt({180, 100})) << "a tap on the background puts the keyboard away";
    EXPECT_FALSE(screen->passwordField()->isFirstResponder());
    snapshot("login-filled");
    ASSERT_TRUE(driver.tap("button_user_login")) << driver.lastError();

    // The first removal is the one from start-up. The tap then gives logout, connect and login,
    // and only after the login is the removal sent again, followed by the registration of the new
    // token.
    EXPECT_EQ(service.types(), (std::vector<int64_t>{Command::kDeleteToken, Command::kLogout, Command::kConnect, Command::kLogin,
                                                     Command::kDeleteToken, Command::kRegToken}));
    EXPECT_EQ(service.sent(Command::kLogin, "companyCode"), "acme");
    EXPECT_EQ(service.sent(Command::kLogin, "userName"), "ann");
    EXPECT_EQ(service.sent(Command::kLogin, "userPass"), "secret1") << "outer blanks off";
    // The removal must carry the authorization stored with it, not the "a:b:c:d" of the new
    // session.
    EXPECT_EQ(service.sent(Command::kDeleteToken, "Authorization"), "old-session");
    // The entry is gone after the second sending, so a later start has nothing to repeat.
    EXPECT_EQ(KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey)), std::nullopt);
    EXPECT_EQ(service.accountOf(Command::kRegToken), "tok123");
    EXPECT_EQ(hub->loginStatus(), 1);
    // One sign-in must announce its end exactly once.
    EXPECT_EQ(loginEndCount, 1);
    EXPECT_EQ(record->isUserLogining.load(), 1);
    EXPECT_EQ(record->fullName.get(), "Ann");
    EXPECT_EQ(QuorvaneAppDelegate::shared().pushRegistrations(), 1);
    // Zero means every overlay opened during the sign-in was also closed; a leftover one would
    // keep the count above it.
    EXPECT_EQ(ActivityOverlay::depth(), 0);
    EXPECT_TRUE(menuShown());
    snapshot("login-signed-in-menu");
}

}  // namespace
}  // namespace qv
