// Launch through the application delegate: what start-up writes, builds, cleans and shows.
#include "LaunchedAppTest.h"

#include "app/shell/ConnectionSettings.h"
#include "common/PlovikAlertView.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/EditionFactory.h"
#include "config/KeyChainSave.h"
#include "config/OemConfig.h"
#include "screens/ActivityOverlay.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "platform/ui/UserNotificationCenter.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace qv::test {
namespace {

// Each case puts the sandbox in the state it wants (temporary entries, defaults, settings bundle,
// edition) before launch(), because start-up reads that state while it runs. A case that launches
// more than once calls terminate() in between, so the next start-up meets the defaults, keychain
// and user record the previous one left behind.
class StartUpTest : public LaunchedAppTest {
protected:
    // Lists names one level deep, without their folder. directory_iterator promises no order,
    // hence the sort, and it throws when the temporary folder does not exist.
    std::vector<std::string> temporaryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path::temporaryDirectory())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(StartUpTest, AFreshSandboxStartsOnTheLoginScreenWithTheRootObjectsBuilt) {
    // Created before launch() because the clean-up is part of start-up. All five are directories,
    // even "old.pdf", so the clean-up has to remove folders as well as plain files. The
    // do_not_delete_ prefix protects an entry, except for the two names ending in bin and cube,
    // which must go all the same.
    for (const char* name : {"old.pdf", "image", "do_not_delete_kept", "do_not_delete_bin", "do_not_delete_cube"}) {
        ASSERT_TRUE(pf::FileUtil::createDirectories(Path::temporaryDirectory() + "/" + name));
    }
    launch();

    EXPECT_EQ(pf::UserDefaults::standard().stringForKey("settings_version_key"), pf::Bundle::main().bundleVersion());
    const auto uuid = KeyChainSave::readUUID();
    // The assertion stops the test here when no UUID was stored, since the next lines dereference
    // the optional.
    ASSERT_TRUE(uuid);
    // A UUID in text form is 32 hexadecimal digits and 4 hyphens, 36 characters.
    EXPECT_EQ(uuid->size(), 36U);
    EXPECT_EQ(delegate->config()->baseUUID.get(), *uuid);
    const auto left = temporaryEntries();
    // Names are counted one by one instead of comparing the whole list, so anything start-up
    // itself puts in the temporary folder does not matter.
    for (const char* gone : {"old.pdf", "image", "do_not_delete_bin", "do_not_delete_cube"}) {
        EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0) << gone;
    }
    EXPECT_EQ(std::count(left.begin(), left.end(), "do_not_delete_kept"), 1);

    EXPECT_TRUE(loginScreenOnTop());
    // The overlay's back view is already attached to the window after launch, yet it is not shown
    // until something needs it.
    EXPECT_EQ(delegate->overlay().activityBack()->superview(), delegate->window);
    EXPECT_FALSE(delegate->overlay().isShown());
    EXPECT_EQ(QuorvaneAppDelegate::sharedAppDelegate(), delegate);
    // These compare identity, not content: the global accessors must hand out the very objects the
    // delegate and hub own, or parts of the application would work on different state.
    EXPECT_EQ(commonAppDelegate::cloudSrv(), hub()->cloudSrv) << "start-up builds the command service";
    EXPECT_EQ(commonAppDelegate::calDataManger(), hub());
    EXPECT_EQ(commonAppDelegate::settings(), delegate->settings());
    EXPECT_EQ(driver.visibleAlert(), nullptr) << "the addresses are set";
    EXPECT_EQ(hub()->storageConfig->loginPort.get(), std::to_string(port));
}

// Three launches over one keychain: the first creates the UUID, the second must find it, and the
// third meets an empty string in its place.
TEST_F(StartUpTest, TheDeviceUUIDIsKeptAndMadeAnewOnlyWhenStoredEmpty) {
    launch();
    const std::string first = *KeyChainSave::readUUID();
    pf::Application::shared().terminate();
    launch();
    EXPECT_EQ(*KeyChainSave::readUUID(), first) << "kept at the next launch";

    // The key stays present with an empty value, so a check for mere presence would keep the
    // useless entry; start-up has to look at the text as well.
    KeyChainSave::saveKey(std::string(KeyChainSave::kUUIDKey), pf::Value(""));
    pf::Application::shared().terminate();
    launch();
    // value_or turns a missing key into a failed size check instead of a dereferenced empty
    // optional.
    const std::string renewed = KeyChainSave::readUUID().value_or("");
    EXPECT_EQ(renewed.size(), 36U);
    EXPECT_NE(renewed, first);
}

TEST_F(StartUpTest, AnEmptyAddressIsReportedOverTheLoginScreen) {
    // Both IP addresses are filled in and just the port is empty, so one blank value is enough to
    // raise the alert, whose title still speaks of the address.
    writeSettingsBundle({{"ServerIP_key", "127.0.0.1"}, {"ServerPort_key", ""}, {"LoginServerIP_key", "127.0.0.1"}});
    launch();
    EXPECT_TRUE(loginScreenOnTop());
    EXPECT_EQ(alertTitle(), "message_please_set_ipaddress");
}

// Three keys take three routes: ServerIP_key is stored and wins over the bundle's value,
// LoginServerIP_key is not stored and falls back to the registered default, and ProxyPass_key
// leaves the defaults for the keychain.
TEST_F(StartUpTest, StoredAddressesBeatTheRegisteredDefaultsAndPasswordsMoveToTheKeychain) {
    auto& defaults = pf::UserDefaults::standard();
    defaults.setString("10.0.0.9", "ServerIP_key");
    defaults.setString("proxy-secret", "ProxyPass_key");
    launch();
    EXPECT_EQ(defaults.stringForKey("ServerIP_key"), "10.0.0.9");
    EXPECT_EQ(defaults.stringForKey("LoginServerIP_key"), "127.0.0.1") << "registered from the settings bundle";
    // The key must have no value at all; an empty string left in its place would fail here.
    EXPECT_FALSE(defaults.stringForKey("ProxyPass_key"));
    EXPECT_EQ(ConnectionSettings::keychainText("ProxyPass_key"), "proxy-secret");
    // Reads the file's raw text instead of asking by key, so the password is found wherever in the
    // file it might stand.
    const std::string file = pf::FileUtil::readText(defaults.filePath()).value_or("");
    EXPECT_EQ(file.find("proxy-secret"), std::string::npos) << "no password stands in the defaults file";
}

// Uses no launch: bundleDefaults() is called directly for two editions over one made-up settings
// bundle. The empty ServerIP_key is what makes the OEM edition drop the other three server values
// too, for example port 8080 becomes 443, while the standard edition keeps them and leaves out the
// empty one.
TEST(ConnectionDefaultsTest, TheOemEditionReplacesAllFourServerValuesWhenOneIsEmpty) {
    pf::TemporarySandbox sandbox;
    qvtest::TempFolder resources;
    // The main bundle is shared by the whole process, so its path is kept here and put back at the
    // end for the tests that follow.
    const std::string previous = pf::Bundle::main().resourcesPath();
    ASSERT_TRUE(pf::FileUtil::createDirectories(resources.path("Settings.bundle")));
    // The resources path is swapped as a whole, so the real settings folder is copied in beside
    // the made-up Settings.bundle.
    std::filesystem::copy(previous + "/settings", resources.path("settings"), std::filesystem::copy_options::recursive);
    pf::Value::Array specifiers;
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"ServerIP_key", ""}, {"ServerPort_key", "8080"}, {"LoginServerIP_key", "login.example"},
             {"LoginServerPort_key", "8443"}, {"ProxyPass_key", "built-in"}, {"ProxyUser_key", "proxy-user"}}) {
        specifiers.emplace_back(pf::Value::Dictionary{{"Key", pf::Value(key)}, {"DefaultValue", pf::Value(value)}});
    }
    // Root.plist with a PreferenceSpecifiers array of Key and DefaultValue entries is the layout
    // of an iOS settings bundle, from which the defaults are read.
    ASSERT_TRUE(pf::PropertyList::writeFile(resources.path("Settings.bundle/Root.plist"),
                                            pf::Value(pf::Value::Dictionary{{"PreferenceSpecifiers", pf::Value(specifiers)}}),
                                            pf::PropertyList::Format::Xml, pf::FileUtil::Durability::crashSafe));
    pf::Bundle::main().setResourcesPath(resources.root().string());

    const auto standard = ConnectionSettings::bundleDefaults(*AppConfig::create());
    EXPECT_FALSE(standard.contains("ServerIP_key")) << "an empty value is not registered";
    EXPECT_EQ(standard.at("ServerPort_key").toString(), "8080");
    EXPECT_EQ(standard.at("ProxyUser_key").toString(), "proxy-user");
    EXPECT_FALSE(standard.contains("ProxyPass_key")) << "no password among the defaults";

    const auto oem = ConnectionSettings::bundleDefaults(*OemConfig::create());
    EXPECT_NE(oem.at("ServerIP_key").toString(), "");
    EXPECT_EQ(oem.at("ServerPort_key").toString(), "443");
    // A login address that was filled in is replaced as well, which shows the four values are
    // treated as one set and not patched singly.
    EXPECT_NE(oem.at("LoginServerIP_key").toString(), "login.example");
    EXPECT_EQ(oem.at("LoginServerPort_key").toString(), "443");
    pf::Bundle::main().setResourcesPath(previous);
}

// ---- push at launch

TEST_F(StartUpTest, LaunchAsksForPushAndRegistersOnlyWhenGranted) {
    auto& center = pf::UserNotificationCenter::current();
    auto& app = pf::Application::shared();
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        // The notification centre is shared between the two passes, so its counters start again
        // here. The answer is chosen after the reset and therefore stands whatever the reset
        // clears.
        center.reset();
        center.setAuthorizationGranted(granted);
        // The application's registration counter is not reset, so each pass compares against its
        // value before the launch.
        const int registrationsBefore = app.remoteNotificationRegistrationRequests();
        launch();
        ASSERT_TRUE(runUntil([&] { return center.authorizationAnswers() == 1; })) << "answered off the main thread";
        // The answer comes on another thread and registration follows on the main one; settling
        // first means a count of 0 in the refused pass is a real result and not one read too
        // early.
        driver.settle();
        EXPECT_EQ(center.authorizationRequests(), 1);
        EXPECT_EQ(center.lastRequestedOptions(),
                  pf::UserNotificationCenter::Alert | pf::UserNotificationCenter::Badge | pf::UserNotificationCenter::Sound);
        EXPECT_EQ(app.remoteNotificationRegistrationRequests() - registrationsBefore, granted ? 1 : 0);
        EXPECT_EQ(driver.visibleAlert(), nullptr) << "a launch without a payload shows nothing";
        app.terminate();
    }
}

// The usual push layout with "alert" as a plain string; that string is what the alerts in the
// tests below must show as their message.
const pf::Value kTextPayload(pf::Value::Dictionary{
    {"aps", pf::Value(pf::Value::Dictionary{{"alert", pf::Value("plan.pdf changed")}})}});

TEST_F(StartUpTest, ALaunchByATappedNotificationShowsItsMessageOverTheLoginScreen) {
    // The payload travels in the launch options under the remote notification key, as when a tap
    // on a notification starts the application.
    launch(pf::Value(pf::Value::Dictionary{{std::string(QuorvaneAppDelegate::kRemoteNotificationLaunchKey), kTextPayload}}));
    EXPECT_TRUE(loginScreenOnTop());
    EXPECT_EQ(alertTitle(), "word_push_alert_title");
    EXPECT_EQ(qvtest::visibleAlertMessage(driver), "plan.pdf changed");
}

TEST_F(StartUpTest, APushInFrontIsShownByTheApplicationAndTheSystem) {
    auto& center = pf::UserNotificationCenter::current();
    constexpr unsigned kAlertBadgeSound =
        pf::UserNotificationCenter::Alert | pf::UserNotificationCenter::Badge | pf::UserNotificationCenter::Sound;
    launch();
    // The second argument marks a remote push. Both kinds return the same presentation options to
    // the system, but the application adds its own alert for the remote one alone.
    EXPECT_EQ(center.presentInFront(kTextPayload, false), kAlertBadgeSound);
    driver.settle();
    EXPECT_EQ(driver.visibleAlert(), nullptr) << "a local notification is the system's alone";

    EXPECT_EQ(center.presentInFront(kTextPayload, true), kAlertBadgeSound);
    driver.settle();
    EXPECT_EQ(alertTitle(), "word_push_alert_title");
    EXPECT_EQ(qvtest::visibleAlertMessage(driver), "plan.pdf changed");
    EXPECT_TRUE(center.respond(kTextPayload)) << "a tapped notification's answer completes";
}

// ---- consent

class ConsentTest : public StartUpTest {
protected:
    // The edition asks for consent at launch.
    static void askForConsent() {
        // Starts from the edition as built and turns on one switch, so everything else in the
        // configuration stays real. Tests call it before launch(), when the configuration is made.
        EditionFactory::overrideForTesting([] {
            auto config = EditionFactory::createBuiltEdition();
            config->enablePersonalConfidentialInfo = true;
            return config;
        });
    }
    // Recognises the dialog by its agree button, the same identifier the tests tap.
    bool dialogShown() const { return driver.isShowing("agree_personal_confidential_info"); }
};

TEST_F(ConsentTest, TheDialogComesAtLaunchOnlyWhenTheEditionAsksAndConsentIsNotStored) {
    launch();
    EXPECT_FALSE(dialogShown()) << "both editions ship with the switch off";
    pf::Application::shared().terminate();

    askForConsent();
    launch();
    ASSERT_TRUE(dialogShown());
    EXPECT_TRUE(loginScreenOnTop()) << "over the login screen";
    ASSERT_TRUE(driver.tap("agree_personal_confidential_info")) << driver.lastError();
    driver.settle();
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(hub()->configDefine->personalConfidentialInfoShowed);
    pf::Application::shared().terminate();

    // The edition still asks for consent in this launch, so the missing dialog can be due to
    // nothing but the stored answer.
    launch();
    EXPECT_FALSE(dialogShown()) << "consent given at the last launch is stored";
}

TEST_F(ConsentTest, AStoredAccountSignsInAutomaticallyOnlyOnceConsentIsGiven) {
    // This launch just provides a user record to fill in and save; the sign-in under test belongs
    // to the next one.
    launch();
    auto& record = *hub()->configDefine;
    record.companyCode.set("acme");
    record.userName.set("ann");
    record.userPass.set("secret1");
    // Marks the last session as not signed out, so the next launch may sign in with the stored
    // account by itself.
    record.lastSessionSignOut = false;
    ASSERT_TRUE(record.save());
    pf::Application::shared().terminate();

    askForConsent();
    launch();
    ASSERT_TRUE(dialogShown());
    // Time is moved on and the pending work run before counting, so a sign-in that was merely
    // delayed would be noticed.
    clock_->advance(5);
    driver.settle();
    EXPECT_EQ(signInRequests(), 0) << "the dialog holds the automatic sign-in back";
    ASSERT_TRUE(driver.tap("agree_personal_confidential_info")) << driver.lastError();
    ASSERT_TRUE(runUntil([&] { return hub()->loginStatus() == CalendarDataManager::kSignedIn; }));
    // Exactly one request: agreeing starts the sign-in once and nothing repeats it.
    EXPECT_EQ(signInRequests(), 1);
}

TEST_F(ConsentTest, RefusingConsentEndsTheProcessWithStatusZero) {
    // The threadsafe style runs the test binary anew for the child instead of continuing from a
    // bare fork, which matters because the application uses threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's exit status tells what happened: 4 when the dialog never came, 3 when the
    // process outlived the refusal, and 0 when refusing ended it. The empty pattern accepts
    // whatever the child writes to its error output.
    EXPECT_EXIT(
        {
            askForConsent();
            launch();
            if (!dialogShown()) std::_Exit(4);
            (void)driver.tap("disagree_personal_confidential_info");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qv::test
