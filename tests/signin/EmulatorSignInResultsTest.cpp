// Every result of a sign-in, by hand and automatic, against quorvane-server in process: the
// server's refusals, fault rules on its answers, the network forced down and a cancel.
#include "signin/CreateDeviceIDViewController.h"
#include "signin/LoginViewController.h"
#include "signin/PasswordChangeDialog.h"
#include "signin/QVPasswordChange.h"

#include "EmulatorScreenTest.h"

#include "screens/ActivityOverlay.h"
#include "server/FaultInjector.h"

#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>

namespace qv {
namespace {

enum class Road {
    asTyped,         // the user and password of the case
    networkDown,     // the device has no network
    versionFails,    // the storage server's version check answers 500
    badRequest,      // the sign-in request answers 400 without a code
    deadlinePassed,  // automatic sign-out's stored deadline has passed
    cancelled,       // the user cancels while the sign-in request waits for its answer
};

struct SignInCase {
    const char* name;
    bool automatic;
    Road road;
    const char* user;
    const char* password;
    bool offlineAllowed;
    // In the table 1 goes with the menu, including offline work without the server's consent. 2
    // marks a sign-in that failed, while 0 appears where the user is asked for a new password or
    // the session is ended.
    int64_t status;      // login status afterwards
    const char* alert;   // title of the alert shown, "" for none
    int forcedLogouts;
    bool offlineWork;    // isForcedLogin
    const char* screen;  // "menu", "device" or "login", "+dialog" with the password dialog
};

// GoogleTest finds this through the argument's namespace and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const SignInCase& c, std::ostream* out) { *out << c.name; }

class SignInResultOnEmulator : public test::EmulatorScreenTest, public ::testing::WithParamInterface<SignInCase> {
protected:
    void prepare(Road road) {
        // Roads that only change the device or the record return early; those that break out of
        // the switch leave their rule to be added to the server at the end.
        qvserver::FaultRule rule;
        switch (road) {
        case Road::asTyped:
            return;
        case Road::networkDown:
            pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
            return;
        case Road::versionFails:
            rule.method = "GET";
            rule.pathPattern = "/Version";
            rule.status = 500;
            break;
        case Road::cancelled: {
            rule.pathPattern = "/Storage9/TEVPrivateStorage/account/*";
            // The two seconds hold the sign-in request open long enough for the cancel to arrive
            // while it is still waiting.
            rule.delay = std::chrono::milliseconds(2000);
            // The activity overlay's close button, pressed once the version check is over and
            // the sign-in request waits.
            auto& center = pf::NotificationCenter::defaultCenter();
            cancelAfterProbe = pf::ScopedObserver(
                center, center.addObserver(std::string(RestStorageServiceAdaptor::kNotificationServerAccessCompleted),
                                           [this](const pf::Notification&) {
                                               // The first completed access is the version check,
                                               // so the cancel falls into the request after it.
                                               // exchange returns the old value, so later
                                               // notifications find true and press nothing more.
                                               if (!cancelPressed.exchange(true)) RequestWait::setCancelPressed(true);
                                           }));
            break;
        }
        case Road::badRequest:
            rule.pathPattern = "/Storage9/TEVPrivateStorage/account/*";
            // The rule gives a status and nothing else, so the client has to settle the outcome
            // without an error code from the server.
            rule.status = 400;
            break;
        case Road::deadlinePassed:
            // The deadline counts only with automatic sign-out turned on, and both values are
            // saved so that they look like the remains of an earlier session.
            record->isAutoSignOut = true;
            record->dateAppKill.set("1000");
            record->save();
            return;
        }
        server->faults().add(rule);
    }
    bool deviceScreenShown() const {
        return std::dynamic_pointer_cast<CreateDeviceIDViewController>(navigation->topViewController()) != nullptr;
    }

    // Stays empty except on the cancelled road, where it keeps the subscription alive after
    // prepare returns.
    pf::ScopedObserver cancelAfterProbe;
    std::atomic<bool> cancelPressed{false};
};

TEST_P(SignInResultOnEmulator, EndsInItsBranch) {
    const SignInCase& c = GetParam();
    // The case says what is allowed and the setting says what is disabled, so the value is turned
    // round: allowed gives 0.
    hub->storageConfig->disableOffline = c.offlineAllowed ? 0 : 1;
    auto prompt = QVPasswordChange::create();
    // The prompt is installed before any sign-in, so that an expired password opens this very
    // object and its state can be read at the end.
    QuorvaneAppDelegate::shared().setPasswordChange(prompt);
    // Must come before the login screen is shown, so that the fault, the network state or the
    // deadline is in place when the sign-in starts.
    prepare(c.road);
    if (c.automatic) {
        // Set before storeIdentity, which saves the record; the automatic sign-in needs the flag
        // as well as the identity.
        record->savePasswordClient = true;
        storeIdentity(c.user, c.password);
        showLogin();
        EXPECT_TRUE(server->recorder().requests().empty()) << "nothing before the delay";
        // Moves past the delay that the login screen leaves before it signs in by itself.
        driver.wait(LoginViewController::kAutoLoginDelaySeconds);
    } else {
        showLogin();
        signInByHand("acme", c.user, c.password);
    }
    driver.settle();
    EXPECT_EQ(hub->loginStatus(), c.status);
    // No alert is read as an empty title, which matches the "" of the table.
    EXPECT_EQ(driver.visibleAlert() ? driver.visibleAlert()->title() : std::string(), c.alert);
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), c.forcedLogouts);
    EXPECT_EQ(hub->isForcedLogin.load(), c.offlineWork);
    // However the sign-in ends, even by a cancel, each activity begun must have been ended, or the
    // overlay would stay over the screen.
    EXPECT_EQ(QuorvaneAppDelegate::shared().overlay().activityCount(), 0);
    // "login" is what remains when neither the menu nor the device screen is on top. The dialog is
    // looked up on its own because it can lie over the menu as well as over the login screen.
    const std::string shown = menuShown() ? "menu" : deviceScreenShown() ? "device" : "login";
    const bool dialogOpen = driver.findByTag(PasswordChangeDialog::kPasswordDialogTag) != nullptr;
    EXPECT_EQ(dialogOpen ? shown + "+dialog" : shown, c.screen);
    if (c.road == Road::networkDown || c.road == Road::deadlinePassed) {
        // Both roads must be decided on the device: a request recorded here would mean that the
        // network state or the deadline was looked at too late.
        EXPECT_TRUE(server->recorder().requests().empty()) << "nothing reached the server";
    }
    if (c.road == Road::cancelled) {
        // Makes sure the cancel really was pressed, so the case cannot pass through some other
        // failure. The flag must then be cleared again, or the next request would be cancelled
        // too.
        EXPECT_TRUE(cancelPressed.load());
        EXPECT_FALSE(RequestWait::cancelPressed()) << "the wait took the cancel";
        EXPECT_TRUE(record->fullName.get().empty()) << "the record took no answer";
    }
    const std::string user = c.user;
    // eve is the only user with an expired password among the automatic cases.
    if (c.automatic && user == "eve") {
        EXPECT_TRUE(prompt->isPasswordChanging.load()) << "the prompt asks for the new password";
    }
    if (c.automatic && std::string(c.password) == "wrong") {
        EXPECT_FALSE(record->savePasswordClient.load()) << "a refused password is not kept for the next start";
    }
}

// Offline work is a fallback of the automatic sign-in alone: with the network down and offline use
// allowed, the manual row ends at the login screen with status 2 and the automatic row at the menu
// with status 1. A wrong password or a passed deadline signs out even where offline use is
// allowed. The rows without that permission show the alert and force one logout.
const SignInCase kSignInCases[] = {
    {"manual success", false, Road::asTyped, "ann", "secret1", true, 1, "", 0, false, "menu"},
    {"manual expired password", false, Road::asTyped, "eve", "oldpass", true, 0, "", 0, false, "login+dialog"},
    {"manual wrong password", false, Road::asTyped, "ann", "wrong", true, 2, "", 0, false, "device"},
    {"manual storage server unreachable", false, Road::versionFails, "ann", "secret1", true, 2,
     "title_storageserver_address_setting_error", 0, false, "login"},
    {"manual network down", false, Road::networkDown, "ann", "secret1", true, 2, "Network Error", 0, false, "login"},
    {"manual cancelled while signing in", false, Road::cancelled, "ann", "secret1", true, 2, "", 0, false, "login"},
    {"manual account suspended", false, Road::asTyped, "sue", "secret3", true, 2,
     "title_authserver_address_setting_error", 0, false, "login"},
    {"manual bad request", false, Road::badRequest, "ann", "secret1", true, 2, "title_authserver_address_setting_error",
     0, false, "login"},
    {"automatic success", true, Road::asTyped, "ann", "secret1", true, 1, "", 0, false, "menu"},
    {"automatic wrong password", true, Road::asTyped, "ann", "wrong", true, 0, "", 1, false, "login"},
    {"automatic network down, offline allowed", true, Road::networkDown, "ann", "secret1", true, 1, "", 0, true, "menu"},
    {"automatic expired password, offline allowed", true, Road::asTyped, "eve", "oldpass", true, 1, "", 0, true,
     "menu+dialog"},
    {"automatic suspended, offline allowed", true, Road::asTyped, "sue", "secret3", true, 1, "", 0, true, "menu"},
    {"automatic network down, offline not allowed", true, Road::networkDown, "ann", "secret1", false, 2, "Network Error",
     1, false, "login"},
    {"automatic unreachable, offline not allowed", true, Road::versionFails, "ann", "secret1", false, 2,
     "title_storageserver_address_setting_error", 1, false, "login"},
    {"automatic, a passed deadline ends the session first", true, Road::deadlinePassed, "ann", "secret1", true, 0, "", 1,
     false, "login"},
};

// No name generator is given, because the case names contain spaces and commas, which test names
// may not; the tests are numbered and PrintTo supplies the readable name.
INSTANTIATE_TEST_SUITE_P(Table, SignInResultOnEmulator, ::testing::ValuesIn(kSignInCases));

}  // namespace
}  // namespace qv
