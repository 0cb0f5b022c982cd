/*
 * Runs the login screen against a scripted command service, so each test decides the answers and
 * can inspect the commands that would have gone out. A test sets the stored record, configuration
 * and defaults first, then shows the screen, because start-up already acts on them and may sign in
 * without a tap. After that it types and taps through the driver and compares the commands, the
 * record and the screen on top. The tests cover manual sign-in, field limits and focus, start-up
 * decisions, and what is kept or refilled afterwards.
 */
#include "signin/LoginViewController.h"

#include "SignInScreenTest.h"

#include "app/CubeMenuViewController.h"
#include "config/KeyChainSave.h"
#include "screens/ActivityOverlay.h"
#include "signin/PasswordChangeDialog.h"
#include "signin/QVPasswordChange.h"
#include "support/ScriptedCommandService.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "common/OptionLabel.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <string>
#include <vector>

namespace qv {
namespace {

using Command = CloudServiceCommand;
using Answer = qvtest::ScriptedCommandService::Answer;
using qvtest::ScriptedCommandService;

// Holds the scripted service and the screen under test for one test. Commands pile up in the
// service for as long as the test lasts, so tests that act more than once compare counts before
// and after.
class LoginScreenTest : public test::SignInScreenTest {
protected:
    void SetUp() override {
        SignInScreenTest::SetUp();
        hub->storageConfig->useHttps = false;
        hub->storageConfig->connectUrl.set("http://127.0.0.1:8080");
    }
    void TearDown() override {
        // Lets go of the screen while the surroundings set up by the base class still exist.
        screen.reset();
        SignInScreenTest::TearDown();
    }

    void showLogin() {
        screen = LoginViewController::create();
        show(screen);
    }
    void storeIdentity(const std::string& company = "acme", const std::string& user = "ann",
                       const std::string& password = "secret1") {
        // Fills in a remembered account. Unless something holds it back, the next `showLogin`
        // signs in with it on its own, which is why some tests set `lastSessionSignOut` as well.
        record->companyCode.set(company);
        record->userName.set(user);
        record->userPass.set(password);
        record->save();
    }
    // Taps the field and types, as a person does.
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        // An ASSERT in a helper leaves only the helper. The failure is recorded, but the calling
        // test carries on with the next line.
        ASSERT_TRUE(driver.tap(field)) << driver.lastError();
        ASSERT_TRUE(driver.typeText(text)) << driver.lastError();
    }
    bool menuShown() const {
        return std::dynamic_pointer_cast<CubeMenuViewController>(navigation->topViewController()) != nullptr;
    }

    ScriptedCommandService service;
    std::shared_ptr<LoginViewController> screen;
};

// The background is the picture made for the screen's height, the first of its names that
// exists: every screen size finds one among the resources.
TEST_F(LoginScreenTest, TheBackgroundIsThePictureMadeForTheScreensHeight) {
    struct Case {
        pf::Size screen;
        const char* picture;
    };
    // A height of 667 has no picture of its own and shares the one for 568, while 480 and 812 each
    // get theirs.
    for (const Case& c : {Case{{320, 480}, "loginbk.png"}, Case{{320, 568}, "loginbk-568h@2x.png"},
                          Case{{375, 667}, "loginbk-568h@2x.png"}, Case{{375, 812}, "loginbk-812h@3x.png"}}) {
        pf::Screen::main().setPortraitSize(c.screen);
        EXPECT_EQ(LoginViewController::backgroundImageName(), c.picture) << c.screen.height;
    }
    // The loop ended on the tallest screen, so the size is set anew. The image measures 320 by 568
    // on a screen of 375 by 667, which shows that the shared picture was really loaded.
    pf::Screen::main().setPortraitSize({375, 667});
    showLogin();
    EXPECT_EQ(screen->backgroundView()->image().size(), (pf::Size{320, 568}));
}

TEST_F(LoginScreenTest, ATypedManualSignInStartsTheSession) {
    record->enableNotification = 1;
    pf::UserDefaults::standard().setString("tok123", LoginViewController::kPushTokenKey);
    // A removal left over from an earlier session, addressed to the same server as the one set in
    // `SetUp`. It has to be in the keychain before the screen appears, as start-up sends it.
    pf::Value removal;
    removal.set("Url", "http://127.0.0.1:8080/UNTOKENREGIST/iPhone/old");
    removal.set("Authorization", "old-session");
    KeyChainSave::saveKey(std::string(KeyChainSave::kPushUnregistInfoKey), removal);
    // Scripts a successful login with result 1. The `UserName` in it is what must end up as the
    // record's full name below.
    service.answer(Command::kLogin, Answer{1, std::nullopt, {{"UserName", "Ann"}, {"Authorization", "a:b:c:d"}}});
    showLogin();
    ASSERT_TRUE(driver.runUntil([&] { return service.count() == 1; })) << "the waiting removal is sent at start-up";
    // Sending the removal at start-up does not clear it, so it can be sent once more during the
    // sign-in.
    EXPECT_TRUE(KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey))) << "and stays kept";
    snapshot("login-empty");

    typeInto(screen->compField(), " acme");
    typeInto(screen->userField(), "ann ");
    typeInto(screen->passwordField(), " secret1 ");
    ASSERT_TRUE(driver.tapAt({180, 100})) << "a tap on the background puts the keyboard away";
    EXPECT_FALSE(screen->passwordField()->isFirstResponder());
    snapshot("login-filled");
    ASSERT_TRUE(driver.tap("button_user_login")) << driver.lastError();

    // The full order is fixed: the removal at start-up, then logout, connect and login from the
    // button, then the removal again, and last the new registration. The old token is thus taken
    // off before the new one is put on.
    EXPECT_EQ(service.types(), (std::vector<int64_t>{Command::kDeleteToken, Command::kLogout, Command::kConnect, Command::kLogin,
                                                     Command::kDeleteToken, Command::kRegToken}));
    EXPECT_EQ(service.sent(Command::kLogin, "companyCode"), "acme");
    EXPECT_EQ(service.sent(Command::kLogin, "userName"), "ann");
    EXPECT_EQ(service.sent(Command::kLogin, "userPass"), "secret1") << "outer blanks off";
    EXPECT_EQ(service.sent(Command::kDeleteToken, "Authorization"), "old-session");
    // Gone only now, after the second removal, in contrast to the check made at start-up.
    EXPECT_EQ(KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey)), std::nullopt);
    EXPECT_EQ(service.accountOf(Command::kRegToken), "tok123");
    EXPECT_EQ(hub->loginStatus(), 1);
    EXPECT_EQ(loginEndCount, 1);
    EXPECT_EQ(record->isUserLogining.load(), 1);
    EXPECT_EQ(record->fullName.get(), "Ann");
    EXPECT_EQ(QuorvaneAppDelegate::shared().pushRegistrations(), 1);
    // Back at zero, so no activity indicator started on the way is left covering the menu.
    EXPECT_EQ(QuorvaneAppDelegate::shared().overlay().activityCount(), 0);
    EXPECT_TRUE(menuShown());
    snapshot("login-signed-in-menu");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// ---- input limits, the multibyte alert, the return key

TEST_F(LoginScreenTest, FieldsKeepTheirLimitsTypedAndPasted) {
    showLogin();
    struct Case {
        const char* name;
        std::shared_ptr<pf::TextField> field;
        std::string typed;
        std::string pasted;
        std::string expected;
    };
    // Two different letters show which end is cut: 30 times `a` must stay, and none of the ten
    // `b`.
    const std::string forty = std::string(30, 'a') + std::string(10, 'b');
    const Case cases[] = {
        {"a 31st character in the company field", screen->compField(), std::string(31, 'c'), "", std::string(30, 'c')},
        {"40 pasted into the company field", screen->compField(), "", forty, std::string(30, 'a')},
        {"300 pasted into the user field", screen->userField(), "", std::string(300, 'u'), std::string(255, 'u')},
        {"the password field", screen->passwordField(), std::string(35, 'p'), "", std::string(30, 'p')},
        {"a pair of UTF-16 units at the edge", screen->compField(), std::string(29, 'c'), "\xF0\x9F\x98\x80",
         std::string(29, 'c')},
    };
    for (const Case& c : cases) {
        c.field->setText({});
        ASSERT_TRUE(driver.tap(c.field)) << driver.lastError();
        // Typing goes through the keyboard, pasting arrives as one insertion, and both must
        // respect the limit. In the last case 29 characters are followed by one that takes two
        // UTF-16 units. 29 + 2 = 31 is over 30, so the character is refused whole and not cut in
        // half.
        if (!c.typed.empty()) {
            ASSERT_TRUE(driver.typeText(c.typed));
        }
        if (!c.pasted.empty()) c.field->insertText(c.pasted);
        EXPECT_EQ(c.field->text(), c.expected) << c.name;
    }
    // The combined field has a limit of its own, as it holds the user and the company in one text.
    EXPECT_EQ(screen->limitOf(*screen->userAndcompField()), 70u);
}

TEST_F(LoginScreenTest, NonAsciiInAnyFieldBlocksTheSignIn) {
    showLogin();
    const std::vector<std::shared_ptr<pf::TextField>> fields = {screen->compField(), screen->userField(),
                                                                screen->passwordField()};
    // Each round puts the non-ASCII text into one field and plain text into the other two, so a
    // check that skipped a field would fail in that field's round.
    for (size_t odd = 0; odd < fields.size(); ++odd) {
        for (size_t i = 0; i < fields.size(); ++i) fields[i]->setText(i == odd ? "\xE5\xA4\xAA\xE9\x83\x8E" : "ascii");
        ASSERT_TRUE(driver.tap("button_user_login"));
        EXPECT_EQ(alertTitle(), "message_can_not_use_multibyte_char") << odd;
        if (odd == 2) snapshot("login-multibyte-alert");
        ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    }
    // Checked after the three rounds together: the refusal comes before anything is stored or
    // sent, not after a first request.
    EXPECT_EQ(service.count(), 0u) << "no request";
    EXPECT_EQ(record->companyCode.get(), "") << "nothing stored";
}

TEST_F(LoginScreenTest, TheReturnKeyMovesThroughTheFieldsInOrder) {
    showLogin();
    struct Case {
        const char* from;
        std::string company, user, password;
        const char* focus;  // field that has the keyboard afterwards, or "login"
    };
    // From the password field, return looks at what is filled in. If the company or the user is
    // empty, the focus goes to the company field in both cases, even when only the user is
    // missing. With the three filled it signs in. That case stands last because the loop never
    // returns to the login screen.
    const Case cases[] = {
        {"company", "", "", "", "user"},
        {"user", "", "", "", "password"},
        {"password", "", "ann", "pw", "company"},
        {"password", "acme", "", "pw", "company"},
        {"password", "acme", "ann", "pw", "login"},
    };
    // Any name other than `company` and `user` gives the password field, so `login` must be dealt
    // with before this is called.
    const auto fieldNamed = [&](const std::string& name) {
        return name == "company" ? screen->compField() : name == "user" ? screen->userField() : screen->passwordField();
    };
    for (const Case& c : cases) {
        screen->compField()->setText(c.company);
        screen->userField()->setText(c.user);
        screen->passwordField()->setText(c.password);
        const size_t before = service.count();
        ASSERT_TRUE(driver.tap(fieldNamed(c.from)));
        ASSERT_TRUE(driver.pressReturn());
        if (std::string(c.focus) == "login") {
            EXPECT_GT(service.count(), before) << c.from << ": signs in";
        } else {
            EXPECT_TRUE(fieldNamed(c.focus)->isFirstResponder()) << c.from << " → " << c.focus;
            EXPECT_EQ(service.count(), before);
        }
    }
}

TEST_F(LoginScreenTest, OneFieldLayoutSplitsAtTheLastAt) {
    config->loginViewUserAndCompInOneField = true;
    showLogin();
    snapshot("login-one-field-empty");
    // Only the last `@` separates. The text splits into `ann@home ` and ` acme `, and trimming
    // both parts leaves `ann@home` and `acme`.
    typeInto(screen->userAndcompField(), "ann@home @ acme ");
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_TRUE(screen->passwordField()->isFirstResponder());
    ASSERT_TRUE(driver.typeText("secret1"));
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_EQ(service.sent(Command::kLogin, "companyCode"), "acme");
    EXPECT_EQ(service.sent(Command::kLogin, "userName"), "ann@home");

    // The sign-in went on to another screen, so this goes back to the login screen for the second
    // half.
    navigation->popToRootViewControllerAnimated(false);
    // Differs from the `acme` sent before, so that finding `kept` in the command can only come
    // from the second sign-in.
    record->companyCode.set("kept");
    record->userName.set("keptuser");
    screen->userAndcompField()->setText("no-at-sign");
    screen->passwordField()->setText("pw");
    ASSERT_TRUE(driver.tap("button_user_login")) << driver.lastError();
    EXPECT_EQ(service.sent(Command::kLogin, "companyCode"), "kept") << "without '@' the stored identity stays";
}

// ---- start-up decisions

TEST_F(LoginScreenTest, StartUpDecisions) {
    // `signsIn` is judged by whether a command went out at all, and `forcedLogouts` by the calls
    // counted in the app delegate. `deadline` is the stored text, which may be empty or not a
    // number.
    struct Case {
        const char* name;
        bool autoSignOut;
        std::string deadline;
        bool consentPending;
        bool lastSessionSignedOut;
        int forcedLogouts;
        bool signsIn;
    };
    // Only a deadline that can be read and has passed ends the session: `1000` lies far in the
    // past, `9999999999` in the future. An empty or unreadable text counts as no deadline, so the
    // sign-in goes ahead.
    const Case cases[] = {
        {"a passed deadline ends the session first", true, "1000", false, false, 1, false},
        {"a future deadline signs in", true, "9999999999", false, false, 0, true},
        {"no deadline stored never forces a sign-out", true, "", false, false, 0, true},
        {"a damaged deadline never forces a sign-out", true, "soon", false, false, 0, true},
        {"consent pending waits for the consent", false, "", true, false, 0, false},
        {"the last session signed out waits for the user", false, "", false, true, 0, false},
    };
    for (const Case& c : cases) {
        // The delegate, the hub and the record outlive a round, so the traces of the case before
        // are removed. Otherwise an earlier sign-in or forced logout would count for this one.
        QuorvaneAppDelegate::shared().resetForTesting();
        hub->setLoginStatus(0);
        record->isUserLogining = 0;
        // Taken before the screen appears, as the commands of earlier rounds are still counted.
        const size_t before = service.count();
        storeIdentity();
        record->isAutoSignOut = c.autoSignOut;
        record->dateAppKill.set(c.deadline);
        record->lastSessionSignOut = c.lastSessionSignedOut;
        config->enablePersonalConfidentialInfo = c.consentPending;
        // Starts as false, so that finding it true afterwards shows that the screen itself put the
        // sign-in off until the consent.
        config->willAutoLogin = false;
        record->personalConfidentialInfoShowed = false;
        showLogin();
        driver.wait(1);
        EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), c.forcedLogouts) << c.name;
        EXPECT_EQ(service.count() > before, c.signsIn) << c.name;
        if (c.consentPending) {
            EXPECT_TRUE(config->willAutoLogin) << c.name;
        }
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(LoginScreenTest, ThePasswordResetPageOpensOnTheSignInServer) {
    showLogin();
    auto& defaults = pf::UserDefaults::standard();
    // The port alone is taken away. That is enough for the address to count as not set: an alert
    // comes up and no page is opened.
    defaults.removeObjectForKey(LoginViewController::kLoginServerPortKey);
    screen->optionLabelclickButtonRight();
    EXPECT_EQ(alertTitle(), "title_authserver_address_setting_error");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_TRUE(pf::Application::shared().openedURLs().empty());

    // With both host and port stored, the page address is put together from them, always with
    // https, although `SetUp` turned https off for the storage connection.
    defaults.setString("auth.example.com", LoginViewController::kLoginServerIPKey);
    defaults.setString("8443", LoginViewController::kLoginServerPortKey);
    ASSERT_TRUE(driver.tap(screen->savePassword()->buttonRight())) << driver.lastError();
    EXPECT_EQ(pf::Application::shared().openedURLs(),
              (std::vector<std::string>{"https://auth.example.com:8443/password_reset.php"}));
}

TEST_F(LoginScreenTest, TheCheckOptionDecidesWhatTheScreenRefills) {
    storeIdentity();
    record->lastSessionSignOut = true;  // no automatic sign-in
    // The password is refilled only if both the user's option and the server allow it. Here the
    // server does not, so the company and the user come back while the password stays empty.
    record->savePasswordClient = true;
    record->savePasswordServer = false;
    showLogin();
    EXPECT_EQ(screen->compField()->text(), "acme");
    EXPECT_EQ(screen->userField()->text(), "ann");
    EXPECT_EQ(screen->passwordField()->text(), "") << "the server does not allow keeping it";

    ASSERT_TRUE(driver.tap(screen->savePassword()->button())) << driver.lastError();
    EXPECT_FALSE(record->savePasswordClient.load());
    // Typed by hand because it was not refilled. Turning the option off governs only what the
    // screen shows again; the sign-in still stores the password in the record.
    screen->passwordField()->setText("secret1");
    ASSERT_TRUE(driver.tap("button_user_login"));
    EXPECT_EQ(record->userPass.get(), "secret1") << "kept for automatic sign-in all the same";
    // The fields are filled again when the login screen comes back into view, so the pop and the
    // settling have to come before the check.
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(screen->compField()->text(), "") << "with the option off nothing is refilled";
}

// Page notes kept on the device belong to the account that kept them.
TEST_F(LoginScreenTest, KeptPageNotesGoWhenAnotherAccountSignsIn) {
    const std::string notes = Path::pathOfConfigEntity("PDFEditorInfo", true);
    service.answer(Command::kLogin, Answer{1, std::nullopt, {{"UserName", "Ann"}, {"Authorization", "a:b:c:d"}}});
    // The stored account is `ann` in both rounds. Signing in as `ann` keeps the notes, signing in
    // as `ben` removes them.
    for (const auto& [user, kept] : {std::pair{"ann", true}, std::pair{"ben", false}}) {
        // Stored again in each round, because a sign-in writes its own account into the record and
        // the comparison needs `ann` as the earlier one.
        storeIdentity();
        record->lastSessionSignOut = true;  // no automatic sign-in
        // Written anew in each round, so that the file surely exists before the sign-in and its
        // absence afterwards means that it was deleted.
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(notes, std::string("notes")));
        showLogin();
        screen->compField()->setText("acme");
        screen->userField()->setText(user);
        screen->passwordField()->setText("secret1");
        ASSERT_TRUE(driver.tap("button_user_login")) << driver.lastError();
        EXPECT_EQ(pf::FileUtil::exists(notes), kept) << user;
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

}  // namespace
}  // namespace qv
