// The sign-in screens against quorvane-server in process: the login screen typed and tapped
// through the driver, the server's refusals, the password change in both request forms, and a
// pending push-token removal that belongs to another server.
#include "signin/CreateDeviceIDViewController.h"
#include "signin/LoginViewController.h"
#include "signin/PasswordChangeDialog.h"

#include "EmulatorScreenTest.h"

#include "app/CubeMenuViewController.h"
#include "config/KeyChainSave.h"
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextUtil.h"
#include "platform/net/Reachability.h"
#include "platform/ui/TextField.h"
#include "server/RequestRecorder.h"
#include "server/Server.h"
#include "support/SandboxTest.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

using EmulatorSignInTest = test::EmulatorScreenTest;

// The file under the sandbox holding the text in the clear, if any.
std::string plainFileHolding(const std::string& root, const std::string& text) {
    // Returns at the first match, and an empty result means that no file holds the text. An empty
    // `text` would be found in the first file at once, so the caller has to check that it has a
    // real value before it trusts the answer.
    for (const auto& [path, content] : qvtest::filesWithText(root)) {
        if (content.find(text) != std::string::npos) return path;
    }
    return {};
}

// Drives the whole path by touch and reads the result from three sides: the requests the server
// recorded, the signed-in state of the app, and the keychain entry that the push registration
// leaves behind.
TEST_F(EmulatorSignInTest, TheDemoAccountTypedIntoTheLoginScreen) {
    // Both values have to be in place before the sign-in, because the registration expected
    // further down is built from this token and is wanted only while notices are allowed.
    record->enableNotification = 1;
    pf::UserDefaults::standard().setString("tok123", LoginViewController::kPushTokenKey);
    // Capturing starts before the screen exists, so that whatever start-up and sign-in log is part
    // of the text searched at the end.
    testing::internal::CaptureStderr();
    showLogin();
    snapshot("emulator-login-empty");
    // The blanks and the tab are typed on purpose. The server must see `acme`, `ann` and
    // `secret1`, so each field is trimmed before it goes into a header or into the request path.
    typeInto(screen->compField(), " acme ");
    typeInto(screen->userField(), "ann\t");
    typeInto(screen->passwordField(), " secret1 ");
    ASSERT_TRUE(driver.tapAt({180, 100}));
    snapshot("emulator-login-filled");
    ASSERT_TRUE(driver.tap("button_user_login")) << driver.lastError();

    const auto requests = server->recorder().requests();
    // Fatal, since the next lines index the first two requests and would read past the end of a
    // shorter list.
    ASSERT_GE(requests.size(), 2u) << ::testing::PrintToString(requestLines());
    // The order matters here: the version is asked for before the account is read with the typed
    // credentials.
    EXPECT_EQ(requests[0].method + " " + requests[0].target, "GET /Version");
    EXPECT_EQ(requests[1].target, "/Storage9/TEVPrivateStorage/account/ann");
    EXPECT_EQ(header(requests[1], "KigyoCode"), "acme");
    EXPECT_EQ(header(requests[1], "UserPassWord"), "secret1");
    EXPECT_EQ(hub->loginStatus(), 1);
    EXPECT_EQ(loginEndCount, 1);
    EXPECT_EQ(record->fullName.get(), "Ann");
    EXPECT_FALSE(record->authorization.get().empty());
    EXPECT_TRUE(menuShown());
    const auto lines = requestLines();
    // Searched for anywhere in the list, because the position of the registration among the
    // requests after sign-in is not part of what is tested.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "POST /TOKENREGIST/iPhone/tok123"), lines.end())
        << "notices allowed: the stored push token is registered";
    snapshot("emulator-main-menu");
    // Ends the capture. The text is kept until the credentials are known from the keychain, and
    // only then can it be searched for them.
    const std::string logged = testing::internal::GetCapturedStderr();

    // The keychain holds the registration's removal: its address on this server and the
    // headers the registration was sent with, the session's credentials only there.
    const auto removal = KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey));
    ASSERT_TRUE(removal && removal->isDictionary());
    EXPECT_EQ(removal->get("Url").toString(), "http://127.0.0.1:" + std::to_string(port) + "/UNTOKENREGIST/iPhone/tok123");
    // The list is held in a local because `posted` is an iterator into it and is used again for
    // the header comparison below.
    const auto sent = server->recorder().requests();
    const auto posted = std::find_if(sent.begin(), sent.end(), [](const auto& request) {
        return request.method == "POST" && request.target == "/TOKENREGIST/iPhone/tok123";
    });
    ASSERT_NE(posted, sent.end());
    const std::string authorization = removal->get("Authorization").toString();
    EXPECT_FALSE(authorization.empty());
    // The removal must carry the same credentials as the registration it undoes, so the stored
    // value is compared with what really went over the wire.
    EXPECT_EQ(authorization, header(*posted, "Authorization"));
    EXPECT_EQ(removal->get("x-xqs-clienttype").toString(), "IOS");
    EXPECT_EQ(logged.find(authorization), std::string::npos) << "the credentials are never logged";
    (void)pf::UserDefaults::standard().synchronize();
    // The defaults are synchronised just before this, so that credentials wrongly kept there would
    // already be in a file under the sandbox when it is searched.
    EXPECT_EQ(plainFileHolding(sandbox_.path(), authorization), "") << "the credentials live in the keychain only";
}

TEST_F(EmulatorSignInTest, RefusalsOfTheServer) {
    // An empty `alert` stands for no alert at all, since the loop below turns a missing alert into
    // an empty title.
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        std::string device;
        const char* alert;
        bool deviceScreen;
    };
    // The sign-in refusal "PE005" is the client's 16, which sends the user to the device-ID
    // screen; the emulator's "Device not authorized" on sign-in reads as 27.
    const Case cases[] = {
        {"refused credentials", "ann", "wrong", "dc03TESTDEVICE", "", true},
        {"unknown user", "nobody", "pw", "dc03TESTDEVICE", "", true},
        {"unregistered device", "ann", "secret1", "dc03OTHER", "title_authserver_address_setting_error", false},
    };
    for (const Case& c : cases) {
        // Set before each sign-in and not only where it differs, so that no case depends on the
        // device left by the one before it.
        record->deviceID.set(c.device);
        showLogin();
        signInByHand("acme", c.user, c.password);
        // Status 2 is the refused sign-in, against 1 for a session that started. It is the same
        // for the three cases, which differ only in what the user gets to see.
        EXPECT_EQ(hub->loginStatus(), 2) << c.name;
        EXPECT_EQ(driver.visibleAlert() ? driver.visibleAlert()->title() : std::string(), c.alert) << c.name;
        // The cast gives null when another kind of screen is on top, so one comparison covers both
        // the cases that must open the device-ID screen and the one that must not.
        EXPECT_EQ(std::dynamic_pointer_cast<CreateDeviceIDViewController>(navigation->topViewController()) != nullptr,
                  c.deviceScreen)
            << c.name;
        // An alert left open would stay in front of the login screen that the next case needs.
        if (driver.visibleAlert()) {
            ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        }
    }
}

TEST_F(EmulatorSignInTest, AnExpiredPasswordIsChangedInBothRequestForms) {
    struct Case {
        const char* versions;  // what the server's policy named on sign-in
        const char* user;
        const char* oldPassword;
        const char* newPassword;
        const char* method;  // of the change request: the new form sends an encrypted body
    };
    const Case cases[] = {
        {"2.0,2.1,2.2", "eve", "oldpass", "newpass1", "PUT"},
        {"2.0", "gil", "oldpass2", "newpass2", "GET"},
    };
    for (const Case& c : cases) {
        showLogin();
        signInByHand("acme", c.user, c.oldPassword);
        ASSERT_NE(driver.findByTag(PasswordChangeDialog::kPasswordDialogTag), nullptr) << c.user;
        if (std::string(c.user) == "eve") snapshot("emulator-password-dialog");
        // Set after the sign-in and before OK is tapped, so this is the list in force when the
        // change request is built. With `2.0,2.1,2.2` the request goes out as PUT, with `2.0`
        // alone as GET.
        config->currentServerVersion.set(c.versions);
        // The new password and its confirmation get the same text, as the change is meant to go
        // through.
        for (const int64_t tag : {PasswordChangeDialog::kNewPasswordFieldTag, PasswordChangeDialog::kConfirmFieldTag}) {
            auto field = std::dynamic_pointer_cast<pf::TextField>(driver.findByTag(tag));
            ASSERT_TRUE(field);
            typeInto(field, c.newPassword);
        }
        // Drops the requests of the sign-in, so that the search below sees only what tapping OK
        // caused.
        server->recorder().clear();
        ASSERT_TRUE(driver.tap("alert_ok"));
        EXPECT_EQ(driver.visibleAlert() ? driver.visibleAlert()->title() : std::string(), "message_password_change")
            << c.user;
        const auto lines = requestLines();
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) {
                                   // `rfind` with position 0 is a prefix test, and the blank after
                                   // the method makes it match the whole word. The path is checked
                                   // as well because GET alone would fit other requests too.
                                   return line.rfind(std::string(c.method) + " ", 0) == 0 &&
                                          line.find("/changepassword/") != std::string::npos;
                               }),
                  lines.end())
            << c.user << ": " << ::testing::PrintToString(lines);
        // The action on the success alert signs in again by itself. Nothing is typed here, so
        // status 1 and the stored password show that the new password was taken over.
        ASSERT_TRUE(driver.tapAlertAction("button_user_login"));
        EXPECT_EQ(hub->loginStatus(), 1) << c.user << ": the next sign-in uses the new password";
        EXPECT_EQ(record->userPass.get(), c.newPassword);
        EXPECT_TRUE(menuShown()) << c.user;
    }
}

TEST_F(EmulatorSignInTest, APendingRemovalForAnotherServerIsDeletedUnsent) {
    showLogin();
    signInByHand("acme", "ben", "secret2");
    ASSERT_EQ(hub->loginStatus(), 1);
    // From here on, a recorded request can only come from the removal.
    server->recorder().clear();

    pf::Value removal;
    // The port is this server's own and only the host differs, so the removal has to be told apart
    // by its host.
    removal.set("Url", "http://203.0.113.7:" + std::to_string(port) + "/UNTOKENREGIST/iPhone/old");
    removal.set("Authorization", "old-session");
    KeyChainSave::saveKey(std::string(KeyChainSave::kPushUnregistInfoKey), removal);
    // Returns 0 and sends nothing, yet the keychain entry is gone afterwards. A removal for
    // another server is dropped, not kept for a later try.
    EXPECT_EQ(StorageServiceLogic::deleteTokenFromXMLFile(removal), 0);
    EXPECT_TRUE(server->recorder().requests().empty()) << "nothing goes to another server";
    EXPECT_FALSE(KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey)));

}

}  // namespace
}  // namespace qv
