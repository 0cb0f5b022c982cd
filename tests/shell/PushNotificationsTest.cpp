// Push notifications: what a payload shows, the permission and the token, and when the
// token is registered with the emulator or its pending removal is sent.

#include "ShellSessionTest.h"

#include "app/shell/PushNotifications.h"

#include "config/KeyChainSave.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/UserNotificationCenter.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv::test {
namespace {

// Feeds hand-built payloads to the push code and follows the device token from permission through
// storage to registration and removal on the emulator. The table test asks just for the display
// decision, while the others use the application's own push object, the one that observes its
// notifications. Registering a token also leaves a removal request in the keychain, and later
// events decide from the sign-in and notification flags whether to register again or send that
// removal. The notification centre, the bundle version and the user defaults are shared by the
// process, so the fixture resets what later tests depend on.
constexpr const char* kToken = "00aa11bb22cc33dd";

// Takes a value of any type as the alert, so that texts, numbers and dictionaries can be wrapped
// alike.
pf::Value payload(pf::Value alert) {
    return pf::Value::dictionary({{"aps", pf::Value::dictionary({{"alert", std::move(alert)}})}});
}

// Key and arguments are values rather than strings, which lets a row pass the wrong type for
// either.
pf::Value localised(pf::Value key, pf::Value args) {
    return pf::Value::dictionary({{"loc-key", std::move(key)}, {"loc-args", std::move(args)}});
}

pf::Value texts(std::initializer_list<const char*> items) {
    pf::Value::Array array;
    for (const char* item : items) array.emplace_back(std::string(item));
    return pf::Value(std::move(array));
}

// Whether a payload is shown and what it says are separate: a malformed one may be shown and still
// have no message.
struct PayloadCase {
    const char* name;
    pf::Value payload;
    bool shown;
    std::optional<std::string> message;
};

const pf::Value kArgs = texts({"ann", "/Team", "plan.pdf"});

class PushNotificationsTest : public ShellSessionTest {
protected:
    void SetUp() override {
        ShellSessionTest::SetUp();
        pf::Localization::setTable({{"NEW_FILE_NOTIFICATION_FORMAT", "%1$@ added %3$@ to %2$@"},
                                    {"FILE_MODIFY_NOTIFICATION_FORMAT", "%@ changed %@ in %@"}});
        // Clears the request count and the granted state, so tests can compare with absolute
        // numbers.
        pf::UserNotificationCenter::current().reset();
        push = QuorvaneAppDelegate::shared().pushNotifications();  // the one the application observes with
    }
    void TearDown() override {
        push.reset();
        pf::UserNotificationCenter::current().reset();
        // One test changes the bundle version, which outlives the fixture; without this line the
        // following tests would run as a debug build.
        pf::Bundle::main().setInfo("CFBundleVersion", pf::Value("1.0"));
        ShellSessionTest::TearDown();
    }

    // Sets up what registration depends on: a session, notifications switched on and a stored
    // token.
    void signInForPush() {
        ASSERT_EQ(signIn(), 1);
        record->isUserLogining = 1;
        record->enableNotification = 1;
        pf::UserDefaults::standard().setString(kToken, LoginViewController::kPushTokenKey);
    }

    std::shared_ptr<PushNotifications> push;
};

TEST_F(PushNotificationsTest, APayloadShowsWhatItsTypeCheckedValuesSay) {
    // A chat key suppresses the display and the new-file key picks its own format; another key, a
    // missing one or one of the wrong type falls back to the changed-file format. Two arguments,
    // or arguments that are not texts, give a shown payload without a message. In the row with
    // percent signs the arguments go in as they are and are not expanded again: "%@%@%n changed %d
    // in %s".
    const std::vector<PayloadCase> cases = {
        {"no aps", pf::Value::dictionary({{"alert", pf::Value("hi")}}), false, std::nullopt},
        {"aps not a dictionary", pf::Value::dictionary({{"aps", pf::Value("hi")}}), false, std::nullopt},
        {"chat", payload(localised(pf::Value("NEW_CHAT_NOTIFICATION_FORMAT"), kArgs)), false, std::nullopt},
        {"new file, filled by position", payload(localised(pf::Value("NEW_FILE_NOTIFICATION_FORMAT"), kArgs)), true,
         "ann added plan.pdf to /Team"},
        {"changed file", payload(localised(pf::Value("OTHER"), kArgs)), true, "ann changed /Team in plan.pdf"},
        {"no key", payload(pf::Value::dictionary({{"loc-args", kArgs}})), true, "ann changed /Team in plan.pdf"},
        {"key of another type", payload(localised(pf::Value(int64_t{3}), kArgs)), true,
         "ann changed /Team in plan.pdf"},
        {"outside text is never a format", payload(localised(pf::Value("X"), texts({"%@%@%n", "%d", "%s"}))), true,
         "%@%@%n changed %d in %s"},
        {"two arguments", payload(localised(pf::Value("X"), texts({"a", "b"}))), true, std::nullopt},
        {"arguments not texts",
         payload(localised(pf::Value("X"), pf::Value(pf::Value::Array{pf::Value(int64_t{1}), pf::Value("b"),
                                                                     pf::Value("c")}))),
         true, std::nullopt},
        {"arguments not a list", payload(localised(pf::Value("X"), pf::Value("a,b,c"))), true, std::nullopt},
        {"alert as text", payload(pf::Value("Server says hi")), true, "Server says hi"},
        {"alert as a number", payload(pf::Value(int64_t{7})), true, std::nullopt},
    };
    for (const auto& row : cases) {
        // Adds the row's name to a failure, since the loop reports the same line for each case.
        SCOPED_TRACE(row.name);
        const auto display = PushNotifications::displayOf(row.payload);
        EXPECT_EQ(display.shown, row.shown);
        EXPECT_EQ(display.message, row.message);
    }
}

TEST_F(PushNotificationsTest, AShownPayloadAlertsAndReachesThePasteboardOnlyInADebugBuild) {
    showMainMenu();
    // A known text on the pasteboard, so that an unwanted copy would be noticed.
    pf::Pasteboard::general().setString("mine");
    const pf::Value chat = payload(localised(pf::Value("NEW_CHAT_NOTIFICATION_FORMAT"), kArgs));
    push->didReceiveRemoteNotification(chat);
    settle();
    EXPECT_EQ(pf::Pasteboard::general().string(), "mine");
    EXPECT_EQ(alertTitle(), "(no alert)");

    // The suffix makes this count as a debug build. The chat payload now reaches the pasteboard
    // although it still raises no alert, so copying does not depend on the display decision.
    pf::Bundle::main().setInfo("CFBundleVersion", pf::Value("2.1_RC3"));
    push->didReceiveRemoteNotification(chat);
    EXPECT_NE(pf::Pasteboard::general().string().value_or("").find("NEW_CHAT_NOTIFICATION_FORMAT"), std::string::npos);

    // Filled by the completion callback, which holds it by reference, and read after the wait
    // below.
    unsigned presented = 0;
    push->willPresentNotification(payload(localised(pf::Value("NEW_FILE_NOTIFICATION_FORMAT"), kArgs)), true,
                                  [&](unsigned options) { presented = options; });
    // The application's own alert appears once the main loop has run, not during the call.
    ASSERT_TRUE(runUntil([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(alertTitle(), "word_push_alert_title");
    EXPECT_EQ(alertMessage(), "ann added plan.pdf to /Team");
    EXPECT_EQ(presented, pf::UserNotificationCenter::Alert | pf::UserNotificationCenter::Badge |
                             pf::UserNotificationCenter::Sound)
        << "the system shows it as well";
}

TEST_F(PushNotificationsTest, PermissionRegistersOnTheMainThreadOnlyWhenGranted) {
    auto& app = pf::Application::shared();
    pf::UserNotificationCenter::current().setAuthorizationGranted(false);
    push->registPushNotification();
    ASSERT_TRUE(runUntil([] { return pf::UserNotificationCenter::current().authorizationRequests() == 1; }));
    // The refusal has been counted, but a wrong registration could still be on its way; settling
    // gives it time to show before the check for 0.
    settle();
    EXPECT_EQ(app.remoteNotificationRegistrationRequests(), 0);

    pf::UserNotificationCenter::current().setAuthorizationGranted(true);
    push->registPushNotification();
    // The registration comes later, on the main thread, so the loop has to run until it is seen.
    ASSERT_TRUE(runUntil([&] { return app.remoteNotificationRegistrationRequests() == 1; }));

    pf::Device::current().setSystemVersion("9.3");
    push->registPushNotification();
    ASSERT_TRUE(runUntil([&] { return app.remoteNotificationRegistrationRequests() == 2; }));
    // Still 2, one request refused and one granted, so the third call registered without asking.
    EXPECT_EQ(pf::UserNotificationCenter::current().authorizationRequests(), 2) << "older systems do not ask the centre";
}

TEST_F(PushNotificationsTest, ATokenIsStoredAsLowerCaseHexadecimal) {
    pf::Bytes token;
    // Runs from 0xA0 to 0xBF. Each of the 32 bytes becomes two digits, hence 64 characters
    // beginning with "a0a1a2", and the letters show that lower case is used.
    for (int i = 0; i < 32; ++i) token.push_back(static_cast<uint8_t>(0xA0 + i));
    push->didRegisterForRemoteNotificationsWithDeviceToken(token);
    const std::string stored =
        pf::UserDefaults::standard().stringForKey(LoginViewController::kPushTokenKey).value_or("");
    EXPECT_EQ(stored.size(), 64u);
    EXPECT_EQ(stored.substr(0, 6), "a0a1a2");
    EXPECT_EQ(push->tokenString(), stored);

    // An empty token must leave the stored text alone, or the device would lose the token it needs
    // for a later removal.
    push->didRegisterForRemoteNotificationsWithDeviceToken({});
    EXPECT_EQ(pf::UserDefaults::standard().stringForKey(LoginViewController::kPushTokenKey), stored)
        << "no text replaces nothing";
}

TEST_F(PushNotificationsTest, TheRegistrationsRemovalIsKeptInTheKeychainAndSentWhileSignedOut) {
    signInForPush();
    // Registering is also the step that writes the removal request, address and credentials, to
    // the keychain.
    ASSERT_EQ(StorageServiceLogic::registerToken(kToken), 1);
    const auto removal = KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey));
    ASSERT_TRUE(removal && removal->isDictionary());
    EXPECT_NE(removal->get("Url").toString().find("/UNTOKENREGIST/iPhone/" + std::string(kToken)), std::string::npos);
    EXPECT_FALSE(removal->get("Authorization").toString().empty());
    (void)pf::UserDefaults::standard().synchronize();
    // Read after the defaults were written to disk, so the search covers what is really in the
    // file.
    const std::string defaultsFile = pf::FileUtil::readText(pf::UserDefaults::standard().filePath()).value_or("");
    EXPECT_EQ(defaultsFile.find(removal->get("Authorization").toString()), std::string::npos)
        << "the credentials live in the keychain only";

    push->registerOrRemoveOnForeground();
    // One request came from the direct registration above and one from this return to the
    // foreground.
    EXPECT_EQ(requestsTo("POST", "/TOKENREGIST/"), 2) << "signed in with notifications on: registered again";

    record->enableNotification = 0;
    // The sum covers both directions: it stays at 2 posts and no removals, so neither was sent.
    push->registerOrRemoveOnForeground();
    EXPECT_EQ(requestsTo("POST", "/TOKENREGIST/") + requestsTo("DELETE", "/UNTOKENREGIST/"), 2)
        << "notifications off: the return to the foreground does nothing";
    pf::NotificationCenter::defaultCenter().post(std::string(Settings::kNotificationStatusWillRefresh));
    // Checked before the main loop runs again, which shows that posting by itself sends nothing.
    EXPECT_EQ(requestsTo("DELETE", "/UNTOKENREGIST/"), 0) << "the refresh waits for its turn on the main queue";
    EXPECT_TRUE(runUntil([&] { return requestsTo("DELETE", "/UNTOKENREGIST/") == 1; })) << "the refresh sends the removal";

    record->isUserLogining = 0;
    push->registerOrRemoveOnForeground();
    push->registerOrRemoveOnForeground();
    // The refresh sent one removal and the two returns one each, which makes 3. The keychain entry
    // is kept after sending, and that is why each return can send it again.
    EXPECT_EQ(requestsTo("DELETE", "/UNTOKENREGIST/"), 3) << "signed out: sent at each return";
    EXPECT_TRUE(KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey))) << "the entry stays";
}

}  // namespace
}  // namespace qv::test
