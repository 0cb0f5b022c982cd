// The main menu's routes against the emulator: each row opens its screen, the network check
// of the calendar and the phone book, the sign-in a choice makes when signed out and the
// alerts of a failed one, and the sign-in when the menu comes into view.
#include "MainMenuTest.h"

#include "app/MenuSignIn.h"
#include "screens/ActivityOverlay.h"

#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "server/FaultInjector.h"
#include "server/PolicyHeaders.h"

#include <algorithm>

namespace qv::test {
namespace {

class MainMenuRoutesTest : public MainMenuTest {
protected:
    std::string topTitle() const { return navigation->topViewController()->title(); }
    // Looks only at requests recorded from position from onwards, which must not exceed their
    // number. The list is copied into a local so that both iterators belong to the same container.
    // The name searched for is the user whose account a sign-in asks about.
    bool signInRequested(size_t from) const {
        const auto requests = server->recorder().requests();
        return std::any_of(requests.begin() + static_cast<std::ptrdiff_t>(from), requests.end(),
                           [](const qvserver::RecordedRequest& r) { return r.target.find("/account/ann") != std::string::npos; });
    }
};

// The row's text and the title of the screen it opens are kept apart because they can differ:
// word_share opens word_share_folder_list.
struct RouteCase {
    const char* row;
    const char* screen;
};

class MainMenuRowTest : public MainMenuRoutesTest, public ::testing::WithParamInterface<RouteCase> {};

// Goes to the screen and back again, so a row passes only if the menu is on top at the end.
TEST_P(MainMenuRowTest, OpensItsScreenWithHomeAsBackText) {
    signIn();
    showMenu(AppConfig::kMenuStyleList);
    tapFunction(GetParam().row);
    EXPECT_EQ(topTitle(), GetParam().screen);
    // The menu leaves its own view ID behind when it opens a screen, whichever row was tapped.
    EXPECT_EQ(QuorvaneAppDelegate::shared().prevViewIDBeforeGotoFileList(), "button_home");
    // The file areas' folder screen has a left button of its own, titled as the back button would be
    // (the back button's title may be shortened on the bar to leave the title its room).
    const auto back = navigation->navigationBar().backButton();
    EXPECT_TRUE(back ? back->accessibilityLabel() == "button_home" : driver.isShowing("button_home"));
    // The text is turned into a string so that its characters are compared and not two addresses.
    // The phone book is left through its own helper, the other screens by the driver's way back.
    const bool tabs = std::string(GetParam().screen) == "word_phone_book";
    // A screen that lists on a global queue covers the window with its overlay meanwhile: a
    // person waits for the list before going back. The requests time out on the clock: it is held.
    ASSERT_TRUE(pf::RunLoop::main()->runUntil(
        [] { return QuorvaneAppDelegate::shared().overlay().activityCount() == 0; }, 10, pf::RunLoop::VirtualTime::hold));
    ASSERT_TRUE(tabs ? leavePhoneBook() : driver.goBack()) << driver.lastError();
    EXPECT_EQ(navigation->topViewController(), menu);
}

// Tests are named after the screen, so two rows leading to the same title would clash.
INSTANTIATE_TEST_SUITE_P(Rows, MainMenuRowTest,
                         ::testing::Values(RouteCase{"word_share", "word_share_folder_list"},
                                           RouteCase{"word_chat", "folder_name_chat_room"},
                                           RouteCase{"button_album", "button_album"},
                                           RouteCase{"word_binder", "binder_title_binders"},
                                           RouteCase{"word_memo_book", "word_memo_book"},
                                           RouteCase{"button_recorder", "button_recorder"},
                                           RouteCase{"word_calendar", "word_calendar"},
                                           RouteCase{"word_phone_book", "word_phone_book"}),
                         [](const ::testing::TestParamInfo<RouteCase>& p) { return std::string(p.param.screen); });

TEST_F(MainMenuRoutesTest, TheFirstRowOpensTheFileAreaAndIsDrawn) {
    signIn();
    showMenu(AppConfig::kMenuStyleList);
    snapshot("list-signed-in");
    ASSERT_TRUE(driver.tap("word_share")) << driver.lastError();
    snapshot("share-opened");
}

TEST_F(MainMenuRoutesTest, FunctionsTheServerSwitchesOffLeaveAtTheNextRefresh) {
    signIn();
    showMenu(AppConfig::kMenuStyleList);
    // Confirms that chat and binder are there at first, so their absence later is the effect of
    // the switches.
    ASSERT_EQ(rowTitles(), kDefaultRowTitles);
    server->policy().set("x-xqs-disableBinder", "1");
    server->policy().set("x-xqs-disableChat", "1");
    // The new policy reaches the client with an answer of the server, so a folder listing is
    // requested at once to fetch one.
    hub->cloudSrv->doCommand(CloudService::kRunNow, CommandFactory::makeLsCommand("/FOLDER"));
    EXPECT_EQ(rowTitles(), kDefaultRowTitles) << "until the next refresh";
    // Becoming active makes the menu read the switches again and rebuild its rows.
    pf::NotificationCenter::defaultCenter().post(std::string(pf::kApplicationDidBecomeActiveNotification));
    driver.settle();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"word_share", "button_album", "word_memo_book", "button_recorder",
                                                     "word_calendar", "word_phone_book"}));
    snapshot("list-chat-and-binder-off");
}

TEST_F(MainMenuRoutesTest, CalendarAndPhoneBookNeedTheNetwork) {
    signIn();
    showMenu(AppConfig::kMenuStyleList);
    // The network is taken away after signing in; earlier, the sign-in itself would have failed.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    for (const char* row : {"word_calendar", "word_phone_book"}) {
        // Counted anew for each row, so that the comparison shows that the tap itself sent
        // nothing.
        const size_t before = requestCount();
        tapFunction(row);
        EXPECT_EQ(alertText(), "Network Error / Can't connect to network.") << row;
        EXPECT_EQ(requestCount(), before) << row;
        EXPECT_EQ(navigation->topViewController(), menu);
        // The alert must be gone before the next row is tapped, and its text must not be taken for
        // that of the second row.
        ASSERT_TRUE(driver.tapAlertAction("alert_ok")) << driver.lastError();
    }
}

TEST_F(MainMenuRoutesTest, AChoiceWhileSignedOutSignsInUnderTheOverlay) {
    hub->noNeedRefresh = true;  // the menu's own sign-in stands aside
    showMenu(AppConfig::kMenuStyleList);
    // Makes sure the sign-in seen below is caused by the tap and not by the menu's appearance.
    ASSERT_EQ(hub->loginStatus(), 0);
    const size_t before = requestCount();
    ASSERT_TRUE(driver.tap("button_album")) << driver.lastError();
    EXPECT_TRUE(signInRequested(before));
    EXPECT_EQ(hub->loginStatus(), 1);
    // A sign-in made by a choice shows this title, while one made when the menu comes into view
    // shows word_logining. The count of zero below means that each overlay begun has also ended.
    EXPECT_EQ(QuorvaneAppDelegate::shared().overlay().shownTitles(), std::vector<std::string>{"word_loading"});
    EXPECT_EQ(QuorvaneAppDelegate::shared().overlay().activityCount(), 0);
    EXPECT_EQ(topTitle(), "button_album");
}

// The arrange step takes the base fixture, because the class with the accessors is defined further
// down in terms of this struct.
struct FailureCase {
    const char* name;
    std::function<void(MainMenuRoutesTest& test)> arrange;
    const char* alert;
};

// The accessors are public so that the lambdas of the case table, which are not members, can reach
// the server and the user's record.
class MainMenuSignInFailureTest : public MainMenuRoutesTest, public ::testing::WithParamInterface<FailureCase> {
public:
    qvserver::Server& emulator() { return *server; }
    ConfigInfo& user() { return *record; }
};

TEST_P(MainMenuSignInFailureTest, ShowsTheAlertOfItsResultAndOpensNothing) {
    hub->noNeedRefresh = true;
    showMenu(AppConfig::kMenuStyleList);
    // The fault is set up once the menu is shown and before the tap, so that it meets the sign-in
    // of the choice.
    GetParam().arrange(*this);
    ASSERT_TRUE(driver.tap("button_album")) << driver.lastError();
    EXPECT_EQ(alertText(), GetParam().alert);
    // The three causes differ in their alert but end in the same login status, and the album
    // screen is not opened.
    EXPECT_EQ(hub->loginStatus(), 2);
    EXPECT_EQ(navigation->topViewController(), menu);
}

INSTANTIATE_TEST_SUITE_P(
    Results, MainMenuSignInFailureTest,
    ::testing::Values(
        FailureCase{"NoNetwork",
                    [](MainMenuRoutesTest&) { pf::Reachability::forceStatus(pf::Reachability::Status::notReachable); },
                    "Network Error / Can't connect to network."},
        FailureCase{"WrongPassword",
                    [](MainMenuRoutesTest& test) { static_cast<MainMenuSignInFailureTest&>(test).user().userPass.set("wrong"); },
                    "title_authserver_address_setting_error / message_authserver_address_setting_error"},
        FailureCase{"ConnectionDropped",
                    [](MainMenuRoutesTest& test) {
                        qvserver::FaultRule rule;
                        // Matches the account requests alone, so the sign-in loses its connection
                        // while other paths are left as they are.
                        rule.pathPattern = "*/account/*";
                        rule.dropConnection = true;
                        static_cast<MainMenuSignInFailureTest&>(test).emulator().faults().add(rule);
                    },
                    "warning / get_folder_failed"}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

TEST_F(MainMenuRoutesTest, ACancelledSignInShowsNoAlert) {
    showMenu(AppConfig::kMenuStyleList);
    // Result 4 is the cancelled sign-in. It is passed in directly, so no sign-in has to be started
    // and broken off.
    MenuSignIn::showFailureAlert(4);
    EXPECT_EQ(alertText(), "(no alert)");
}

// Takes the menu through three appearances in one session: without a password, with the flag set,
// and with neither obstacle. The request count stays at zero until the third.
TEST_F(MainMenuRoutesTest, ComingIntoViewSignsInOnlyWithStoredCredentials) {
    record->userPass.set("");
    showMenu(AppConfig::kMenuStyleList);
    driver.settle();
    EXPECT_EQ(requestCount(), 0u) << "no credentials: nothing is sent";
    EXPECT_EQ(hub->loginStatus(), 0);

    record->userPass.set("secret1");
    hub->noNeedRefresh = true;
    // Calls the appearance step directly, so no other screen has to be pushed and its requests
    // cannot disturb the count.
    menu->viewWillAppear(false);
    driver.settle();
    EXPECT_EQ(requestCount(), 0u) << "a screen moving between its own parts asked for no sign-in";
    // The flag holds back one appearance and is cleared by it, which is why the next call signs in
    // without the test touching the flag.
    EXPECT_FALSE(hub->noNeedRefresh);

    menu->viewWillAppear(false);
    driver.settle();
    // Searching from position 0 is enough, as nothing had been sent before this appearance.
    EXPECT_TRUE(signInRequested(0));
    EXPECT_EQ(hub->loginStatus(), 1);
    EXPECT_EQ(QuorvaneAppDelegate::shared().overlay().shownTitles(), std::vector<std::string>{"word_logining"});
}

}  // namespace
}  // namespace qv::test
