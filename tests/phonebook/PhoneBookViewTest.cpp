// The phone book screen against the emulator: the reload and its results, the rows, the row
// actions, opening a contact, creating one.
#include "PhoneBookScreenTest.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "app/shell/ForcedLogout.h"
#include "common/PageSelectScrollView.h"
#include "common/QVActionSheet.h"
#include "config/PhoneCallApps.h"
#include "phonebook/PhoneBookEditView.h"
#include "server/RecordServices.h"
#include "server/ServerConfig.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/HeldAnswers.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace qv {
namespace {

// Drives the phone book screen as a user would and compares rows, alerts and the top screen with
// the requests the emulator recorded. The usual path is to seed contacts or prepare an answer,
// open the book, clear the recorder so that only later requests count, act, and wait until the
// overlay is gone. The hub's caches, the cancel flag of RequestWait and the network status are
// shared with the code under test, so the order in which a test sets them matters.
const std::string kNamespace = "http://s3.quorvane.local/doc/2006-03-01/";

// Wraps the elements as they are, without escaping, so they must be well-formed XML. An empty
// string gives a valid listing with no contact.
std::string listing(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult xmlns=\"" + kNamespace +
           "\"><Name>PHONEBOOK</Name>" + elements + "</ListBucketResult>";
}

class PhoneBookViewTest : public test::PhoneBookScreenTest {
protected:
    // Takes the position in dataArray as the row in section 0, and the first match if a family
    // name occurs twice. A failed ASSERT leaves only this helper, so the calling test goes on.
    void tapRowOf(const std::string& family) {
        const auto& rows = book->dataArray();
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const auto& row) { return row->name_sei.value_or("") == family; });
        ASSERT_NE(found, rows.end()) << family;
        ASSERT_TRUE(driver.tapRow(book->tableView(), pf::IndexPath{0, found - rows.begin()})) << driver.lastError();
        driver.settle();
    }
    // Gives the last sheet found, or null if none is shown. Callers close a sheet before they ask
    // for the next one.
    std::shared_ptr<QVActionSheet> sheetOf(const std::string& family) {
        book->openActionSheet(rowNamed(family));
        driver.settle();
        const auto sheets = driver.findAllOfType<QVActionSheet>();
        return sheets.empty() ? nullptr : sheets.back();
    }
    // A disabled button gets " (off)" after its title, so one comparison covers titles, order and
    // state.
    static std::vector<std::string> sheetRows(const QVActionSheet& sheet) {
        std::vector<std::string> rows;
        for (const auto& button : sheet.dataArray()) rows.push_back(button.title + (button.enable ? "" : " (off)"));
        return rows;
    }
    // Empty when no alert is visible, so a comparison with the expected titles also fails if the
    // alert never came.
    std::vector<std::string> alertButtons() const {
        std::vector<std::string> titles;
        if (const auto alert = driver.visibleAlert()) {
            for (const auto& action : alert->actions()) titles.push_back(action->title());
        }
        return titles;
    }
    // Null when any other screen is on top, which lets the tests use it for the editor's absence
    // as well.
    std::shared_ptr<PhoneBookEditView> editorOnTop() const {
        return std::dynamic_pointer_cast<PhoneBookEditView>(book->navigationController()->topViewController());
    }
};

// bob's contact "Ito", shared with everyone, read only for alice and without a number.
void addBobsContactWithoutANumber(qvserver::Server& server) {
    const std::string body =
        "<PhoneBookItem><shareRange type=\"integer\">2</shareRange><editpermission type=\"integer\">0</editpermission>"
        "<name_sei type=\"string\">Ito</name_sei><name_kana type=\"string\">いとう</name_kana>"
        "<groupIndex type=\"string\">-1</groupIndex></PhoneBookItem>";
    // Goes straight into the server's records, because the owner is bob and not the signed-in
    // user. It has to run before the book opens to be part of the first reload.
    ASSERT_TRUE(server.records().contacts().seed(server.config().companies.front().id, "bob", body).has_value());
}

TEST_F(PhoneBookViewTest, FirstAppearanceReloadsGroupsThenContactsAndTabsNarrowTheRows) {
    openPhoneBook();
    EXPECT_EQ(phoneBookRequests(),
              (std::vector<std::string>{"GET /SHAREFOLDER", "GET /PHONEBOOKGROUP", "GET /PHONEBOOK"}))
        << ::testing::PrintToString(answeredRequests());
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Tanaka", "鈴木", "山田"})) << "by reading";
    EXPECT_EQ(book->groupTitle()->text(), "word_all");
    ASSERT_TRUE(tapTab("や"));
    EXPECT_EQ(rowNames(), std::vector<std::string>{"山田"});
    ASSERT_TRUE(tapTab("全"));
    EXPECT_EQ(rowNames().size(), 3u);
    // The first reload has used up the need for a refresh, so this appearance sends nothing. The
    // tests that want another reload raise the need again with needRefreshPhoneBookViewController.
    server->recorder().clear();
    book->viewWillAppear(false);
    EXPECT_TRUE(phoneBookRequests().empty()) << "later appearances only rebuild the rows";
}

// Two reloads out at once (an appearance, then a second before the first reply), then Back:
// both replies find no screen, the overlay is hidden once for each, nothing is shown.
TEST_F(PhoneBookViewTest, ReloadsRacingBackAndASecondAppearanceEndWithoutTheScreen) {
    openPhoneBook();
    server->recorder().clear();
    // Without this the two appearances below would send nothing. The need stays up until a reply
    // is handled, so both of them start a reload and the overlay is counted twice.
    book->needRefreshPhoneBookViewController();
    book->viewWillAppear(false);
    book->viewWillAppear(false);
    EXPECT_EQ(overlayCount(), 2);
    // The test holds the screen through book and through tabs; both must be reset before expired()
    // can show that the replies keep no strong reference.
    const std::weak_ptr<PhoneBookViewController> gone = book;
    book->backToHome();  // the overlay covers the button: the pop itself
    book.reset();
    tabs.reset();
    ASSERT_TRUE(waitForServer([&] { return overlayCount() == 0; }));
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(navigation->topViewController(), home);
    // Two reloads of three requests each: losing the screen does not cut a reload short. The hub's
    // contacts are filled all the same, as the size of 3 below shows.
    EXPECT_EQ(phoneBookRequests().size(), 6u) << ::testing::PrintToString(answeredRequests());
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_EQ(hub->listCaches->phoneBookArray.copy().size(), 3u);

    // Back while the first reload is out, and the phone book opened again at once: the old
    // reply finds no screen, the new one fills its rows.
    openPhoneBook();
    book->needRefreshPhoneBookViewController();
    server->recorder().clear();
    book->viewWillAppear(false);
    book->backToHome();
    book.reset();
    tabs.reset();
    openPhoneBook();
    // Six again: three from the reload left behind and three from the reopened screen. The overlay
    // count alone could be 0 before all of them are answered, so both are awaited.
    ASSERT_TRUE(waitForServer([&] { return overlayCount() == 0 && phoneBookRequests().size() == 6; }));
    EXPECT_EQ(rowNames().size(), 3u);
    EXPECT_EQ(navigation->topViewController(), tabs);
    EXPECT_EQ(driver.visibleAlert(), nullptr);
}

TEST_F(PhoneBookViewTest, SearchIsCaseSensitiveAndEndsWithCancel) {
    openPhoneBook();
    ASSERT_TRUE(driver.tap("search_image"));
    ASSERT_TRUE(driver.typeText("TANAKA"));
    EXPECT_EQ(rowNames().size(), 3u) << "typing alone does not filter";
    // The filter runs on return, not while typing. "TANAKA" finds nothing because the row says
    // "Tanaka"; further down "Tana" finds it, so a part of the name is enough.
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_TRUE(rowNames().empty());
    ASSERT_TRUE(driver.tap("alert_cancel"));
    EXPECT_FALSE(book->isSearchStatus());
    EXPECT_EQ(rowNames().size(), 3u);
    ASSERT_TRUE(driver.tap("search_image"));
    EXPECT_EQ(book->phoneGroupSearch()->text(), "") << "a new search starts empty";
    ASSERT_TRUE(driver.typeText("Tana"));
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_EQ(rowNames(), std::vector<std::string>{"Tanaka"});
}

TEST_F(PhoneBookViewTest, ReloadResultsGiveTheirMessagesAndTheRowsAreRebuilt) {
    // The alert column is what alertText gives: title and message joined by " / ", or "(no alert)"
    // on both sides. The number in the what column is the result code the screen hears for that
    // answer.
    struct Case {
        const char* what;
        const char* path;
        int status;
        const char* body;
        const char* alert;
    };
    // A 404 is passed over in silence for either list, while a refused or failed request gives the
    // same warning whichever list it was for.
    const std::vector<Case> cases{
        {"groups not found (9)", "/PHONEBOOKGROUP", 404, "", "(no alert) / (no alert)"},
        {"contacts not found (9)", "/PHONEBOOK", 404, "", "(no alert) / (no alert)"},
        {"contacts refused (26)", "/PHONEBOOK", 400, "<Error><Code>InvalidArgument</Code></Error>",
         "warning / get_phonebookgroup_failed"},
        {"groups failed (19)", "/PHONEBOOKGROUP", 500, "", "warning / get_phonebookgroup_failed"},
    };
    for (const Case& row : cases) {
        // Set before opening, because the first appearance sends the reload at once. The count of
        // 1 uses the answer up, so the next case starts with a server that answers normally.
        answerWith("GET", row.path, row.status, row.body, 1);
        openPhoneBook();
        EXPECT_EQ(alertText(), row.alert) << row.what;
        if (driver.visibleAlert()) {
            ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        }
        // A failed reload also clears the need and hides its overlay, so coming back to the screen
        // does not repeat the failure by itself.
        EXPECT_FALSE(book->isNeedRefresh()) << row.what;
        EXPECT_EQ(overlayCount(), 0) << row.what;
        // The pop gives the next case a new screen, whose first appearance reloads again.
        navigation->popViewControllerAnimated(false);
        driver.settle();
    }
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    openPhoneBook();
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
}

TEST_F(PhoneBookViewTest, ARefusedDeviceSignsOutOnceAndReturnsToTheRoot) {
    // Set and saved as true first, so that the false found after the refusal is a change made by
    // the sign-out.
    record->savePasswordClient = true;
    ASSERT_TRUE(record->save());
    answerWith("GET", "/PHONEBOOK", 401, "<Error><Code>PE005</Code></Error>", 1);
    openPhoneBook();
    EXPECT_EQ(alertText(), " / message_device_failed");
    EXPECT_EQ(application->forceLogoutCalls(), 1);
    EXPECT_FALSE(record->savePasswordClient.load());
    // Loads into a separate object, so the check looks at what was written to storage and leaves
    // the live configuration alone.
    auto stored = std::make_shared<ConfigInfo>(*config);
    stored->load();
    EXPECT_FALSE(stored->savePasswordClient.load()) << "and saved";
    EXPECT_EQ(navigation->topViewController(), home);
}

// The cancel (an overlay's close button, the page viewer's cancel) while the groups' answer is
// held: the reload's wait on the global queue takes it, no contacts are asked for, nothing is
// said and the rows are rebuilt. A contact's upload waiting at the same moment goes on.
TEST_F(PhoneBookViewTest, ACancelledGroupsReloadAsksNoContactsButRebuildsTheRows) {
    openPhoneBook();
    ASSERT_EQ(rowNames().size(), 3u);
    // Emptied so that the rebuild can be seen: the rows go from three to none only if they are
    // made again from the hub's list.
    hub->listCaches->phoneBookArray.replace({});
    // A future from std::async blocks in its destructor until the task has ended, so it is
    // declared before the object that holds the answer and is destroyed after it.
    std::future<int64_t> upload;
    qvtest::HeldAnswers answers(*server);  // gone first: a failed test does not wait out the hold
    answers.hold("POST", "/PHONEBOOK/");
    // Needs a thread of its own, since uploadPhoneBook returns only once its request is over.
    upload = std::async(std::launch::async, [] {
        PhoneBookItem contact;
        contact.name_sei = "Later";
        return StorageServiceLogic::uploadPhoneBook(contact, true);
    });
    ASSERT_TRUE(answers.held(1));
    answers.hold("GET", "/PHONEBOOKGROUP");
    server->recorder().clear();
    book->needRefreshPhoneBookViewController();
    book->viewWillAppear(false);
    // The count takes in both holds, the upload's and the groups'. Waiting for 2 makes sure the
    // groups request is under way before the cancel is set; set earlier, it could end the reload
    // at another step.
    ASSERT_TRUE(answers.held(2));
    RequestWait::setCancelPressed(true);
    ASSERT_TRUE(reloaded());
    EXPECT_FALSE(RequestWait::cancelPressed()) << "the reload took it";
    // A request is listed once it is answered, so the held groups request is missing here although
    // it was sent. No contacts request would follow even later, as the reload has already ended.
    EXPECT_EQ(phoneBookRequests(), std::vector<std::string>{"GET /SHAREFOLDER"}) << "the groups' answer still held";
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_TRUE(rowNames().empty()) << "the rows follow what the hub holds";
    // A wait of zero seconds only asks for the state: timeout means that the cancel was used up by
    // the reload and did not reach the upload.
    EXPECT_EQ(upload.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the upload still waits";
    answers.release();
    EXPECT_EQ(upload.get(), ResultCode::kSuccess);
}

// The application's own path for a refused device: the answer posts "NotificationUserDisabled",
// whose hop signs out (the teardown ends with the login status 0) before the screen hears its
// result 16. The screen's sign-out is then the second and does nothing, and a later refusal
// finds the user signed out as well.
TEST_F(PhoneBookViewTest, ARefusalTheAnswerAlreadySignedOutIsNotSignedOutAgain) {
    // The login status is what tells a later sign-out that the user is already out, so the
    // teardown used here has to set it.
    application->addForceLogoutStep([this] { hub->setLoginStatus(CalendarDataManager::kSignedOut); });
    ForcedLogout::Hooks hooks;
    hooks.rootNavigation = [this] { return navigation; };
    // Counts in the same forceLogoutCalls that the screen's own sign-out uses, so a second
    // sign-out by either path would show as 2.
    hooks.teardown = [this] { application->forceLogout(); };
    const auto hop = ForcedLogout::create(std::move(hooks));
    std::vector<pf::ScopedObserver> observers;
    // The block holds hop by value, so hop can be used for as long as the observers in the vector
    // last.
    ForcedLogout::observeLogoutEvents(observers, [hop](const pf::Notification& event) {
        hop->forceLogoutWithNotification(&event);
    });
    record->savePasswordClient = true;
    answerWith("GET", "/PHONEBOOK", 401, "<Error><Code>Device not authorized</Code></Error>", 1);
    openPhoneBook();
    EXPECT_EQ(alertText(), " / message_device_failed");
    // Two paths met this refusal, the notification first and then the screen with its result, yet
    // only the first signed out.
    EXPECT_EQ(application->forceLogoutCalls(), 1);
    EXPECT_FALSE(record->savePasswordClient.load());
    EXPECT_EQ(navigation->topViewController(), home);
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));

    // Now with the other code for a refused device. The user still gets the message and is sent
    // back to the root, but the status is already signed out and the count stays at 1.
    answerWith("GET", "/PHONEBOOK", 401, "<Error><Code>PE005</Code></Error>", 1);
    openPhoneBook();
    EXPECT_EQ(alertText(), " / message_device_failed");
    EXPECT_EQ(application->forceLogoutCalls(), 1) << "a second refusal signs out no more";
    EXPECT_EQ(navigation->topViewController(), home);
}

TEST_F(PhoneBookViewTest, ATapOffersTheNumbersOrOpensOrAsks) {
    addContact({{"name_sei", "Kato"}, {"name_kana", "かとう"}, {"phonenumber2", "03 5555 6666"}});
    addBobsContactWithoutANumber(*server);
    openPhoneBook();
    tapRowOf("Kato");
    // The number sits in the second slot and is offered all the same. Its spaces are dropped: "03
    // 5555 6666" becomes "0355556666".
    EXPECT_EQ(alertButtons(), (std::vector<std::string>{"0355556666", "button_cancel_japanese"}));
    ASSERT_TRUE(driver.tapAlertAction("button_cancel_japanese"));

    tapRowOf("鈴木");  // alice's own, without a number: asked first
    EXPECT_EQ(alertText(), "鈴木 / message_question_phone_not_set_edit");
    ASSERT_TRUE(driver.tapAlertAction("alert_yes"));
    ASSERT_TRUE(editorOnTop());
    book->navigationController()->popViewControllerAnimated(false);
    driver.settle();

    // Cleared so that the single request counted below is the read of this one contact, made
    // before the editor opens.
    server->recorder().clear();
    tapRowOf("Ito");  // bob's, read only, without a number: opened at once
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    ASSERT_TRUE(editorOnTop());
    EXPECT_EQ(editorOnTop()->phoneInfo()->name_sei, "Ito");
    ASSERT_EQ(phoneBookRequests().size(), 1u);
    // The key is the server's and not known here, so only the start of the path is compared; rfind
    // with position 0 gives 0 exactly when the string begins with that prefix.
    EXPECT_EQ(phoneBookRequests()[0].rfind("GET /PHONEBOOK/", 0), 0u);
}

TEST_F(PhoneBookViewTest, TheRowSheetOffersWhatTheContactHas) {
    addContact({{"name_sei", "Full"}, {"phonenumber1", "0311112222"}, {"mailaddres1", "a@x.jp"},
                {"address", "東京都"}, {"url", "www.x.jp"}});
    addBobsContactWithoutANumber(*server);
    addContact({{"name_sei", "Bare"}, {"url", "tel:0311112222"}});
    openPhoneBook();
    auto sheet = sheetOf("Full");
    ASSERT_TRUE(sheet);
    // Cancel leads the list. Then each filled field brings its entry: the number
    // title_status_callin, the mail address word_mail, the address word_map and the url
    // word_hp_show. Edit and delete close it, as alice may change this contact.
    EXPECT_EQ(sheetRows(*sheet), (std::vector<std::string>{"button_cancel_japanese", "title_status_callin", "word_mail",
                                                           "word_map", "word_hp_show", "menu_file_edit",
                                                           "menu_file_delete"}));
    sheet->close();
    driver.settle();
    // The methods are copied, changed and put back, since a change to the copy alone would not
    // reach the configuration. With every flag set the call entry stays in its place at index 1
    // but is disabled.
    auto methods = config->callApps->allAppsCopy();
    for (auto& method : methods) method->flag = true;
    config->callApps->setAllApps(methods);
    sheet = sheetOf("Full");
    EXPECT_EQ(sheetRows(*sheet)[1], "title_status_callin (off)");
    sheet->close();
    driver.settle();
    sheet = sheetOf("Ito");
    // No number, mail, address or url, and no right to edit: a single show entry stands in place
    // of edit and delete.
    EXPECT_EQ(sheetRows(*sheet), (std::vector<std::string>{"button_cancel_japanese", "menu_file_show"}));
    sheet->close();
    driver.settle();

    // The scheme tel is left out, and Bare's tel url ends in an alert instead of being opened.
    pf::Application::shared().setOpenableSchemes({"http", "https"});
    book->openActionSheet(rowNamed("Full"));
    driver.settle();
    ASSERT_TRUE(driver.tap("word_hp_show"));
    book->openActionSheet(rowNamed("Full"));
    driver.settle();
    ASSERT_TRUE(driver.tap("word_map"));
    EXPECT_EQ(pf::Application::shared().openedURLs(),
              (std::vector<std::string>{"http://www.x.jp", "http://maps.example.com/maps?q=%E6%9D%B1%E4%BA%AC%E9%83%BD"}));
    book->openActionSheet(rowNamed("Bare"));
    driver.settle();
    ASSERT_TRUE(driver.tap("word_hp_show"));
    EXPECT_EQ(alertText(), "message_cannot_open_url / ");
}

TEST_F(PhoneBookViewTest, MailGoesToOneAddressOrOffersSeveral) {
    pf::MailComposeViewController::setCanSendMail(true);
    // One address in the second slot: it is used without a question, wherever it stands. Three is
    // the contact that has to be asked about.
    addContact({{"name_sei", "One"}, {"mailaddres2", "b@x.jp"}});
    addContact({{"name_sei", "Three"}, {"mailaddres1", "a@x.jp"}, {"mailaddres2", "b@x.jp"}, {"mailaddres3", "c@x.jp"}});
    openPhoneBook();
    book->openActionSheet(rowNamed("One"));
    driver.settle();
    ASSERT_TRUE(driver.tap("word_mail"));
    auto mail = std::dynamic_pointer_cast<pf::MailComposeViewController>(book->presentedViewController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->toRecipients(), std::vector<std::string>{"b@x.jp"});
    // The composer has to be finished before the next one can be looked for, as both are found
    // through presentedViewController.
    mail->finishWithResult(pf::MailComposeResult::Cancelled);
    driver.settle();
    EXPECT_FALSE(book->presentedViewController());
    book->openActionSheet(rowNamed("Three"));
    driver.settle();
    ASSERT_TRUE(driver.tap("word_mail"));
    EXPECT_EQ(alertButtons(), (std::vector<std::string>{"a@x.jp", "b@x.jp", "c@x.jp", "button_cancel_japanese"}));
    ASSERT_TRUE(driver.tapAlertAction("c@x.jp"));
    mail = std::dynamic_pointer_cast<pf::MailComposeViewController>(book->presentedViewController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->toRecipients(), std::vector<std::string>{"c@x.jp"});
    pf::MailComposeViewController::setCanSendMail(false);
}

TEST_F(PhoneBookViewTest, DeleteSendsTheKeyAsOneSegmentThenReloads) {
    addContact({{"name_sei", "Gone"}});
    openPhoneBook();
    // Read while the row still exists; after the delete there is nothing left to take the key
    // from.
    const std::string key = rowNamed("Gone")->keyid.value_or("");
    server->recorder().clear();
    book->openActionSheet(rowNamed("Gone"));
    driver.settle();
    ASSERT_TRUE(driver.tap("menu_file_delete"));
    EXPECT_EQ(alertText(), "menu_file_phonebook_delete / message_phonebook_delete");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    // One delete and the three requests of a reload make 4. The count is needed besides the
    // overlay, which may be at 0 between the two.
    ASSERT_TRUE(waitForServer([&] { return phoneBookRequests().size() >= 4 && overlayCount() == 0; }));
    EXPECT_EQ(phoneBookRequests(), (std::vector<std::string>{"DELETE /PHONEBOOK/" + key, "GET /SHAREFOLDER",
                                                               "GET /PHONEBOOKGROUP", "GET /PHONEBOOK"}));
    EXPECT_FALSE(rowNamed("Gone"));

    // Changes only the row in memory, so that the path sent can be checked for a key with slashes,
    // dots and a space.
    rowNamed("山田")->keyid = "../P1/x y";
    server->recorder().clear();
    book->openActionSheet(rowNamed("山田"));
    driver.settle();
    ASSERT_TRUE(driver.tap("menu_file_delete"));
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    ASSERT_TRUE(waitForServer([&] { return !phoneBookRequests().empty() && overlayCount() == 0; }));
    // Each slash becomes %2F and the space %20, while the dots stay. Unescaped, the key would
    // spread over several segments and name another path.
    EXPECT_EQ(phoneBookRequests().front(), "DELETE /PHONEBOOK/..%2FP1%2Fx%20y");
}

// A cancel while the delete's answer is held ends the delete (sent once, nothing said); the
// reload shows what the server holds.
TEST_F(PhoneBookViewTest, ACancelledDeleteSaysNothingAndTheListReloads) {
    addContact({{"name_sei", "Kept"}});
    openPhoneBook();
    qvtest::HeldAnswers answers(*server);
    answers.hold("DELETE", "/PHONEBOOK/*");
    server->recorder().clear();
    book->openActionSheet(rowNamed("Kept"));
    driver.settle();
    ASSERT_TRUE(driver.tap("menu_file_delete"));
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    // The cancel must find the delete already waiting. Set before the request is out, it would
    // stop the delete from being sent at all.
    ASSERT_TRUE(answers.held());
    RequestWait::setCancelPressed(true);
    // Three and not four: the delete is never answered during the wait, so only the reload's
    // requests are counted.
    ASSERT_TRUE(waitForServer([&] { return phoneBookRequests().size() >= 3 && overlayCount() == 0; }));
    EXPECT_EQ(phoneBookRequests(),
              (std::vector<std::string>{"GET /SHAREFOLDER", "GET /PHONEBOOKGROUP", "GET /PHONEBOOK"}))
        << "the reload alone: the delete's answer is still held";
    // The delete has taken the cancel. Left up, it would have ended the reload that follows.
    EXPECT_FALSE(RequestWait::cancelPressed());
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_TRUE(rowNamed("Kept"));
}

TEST_F(PhoneBookViewTest, AFailedDeleteSaysSoAndTheListStillReloads) {
    addContact({{"name_sei", "Kept"}});
    openPhoneBook();
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* alert;
    };
    // Unlike a failed reload, a failed delete has one message for all of these, with or without a
    // readable error body.
    const std::vector<Case> cases{
        {"another 409 code", 409, "<Error><Code>FileStatusError_locked</Code></Error>", "warning / delete_file_failed"},
        {"a 409 without a body", 409, "", "warning / delete_file_failed"},
        {"server failure", 500, "", "warning / delete_file_failed"},
    };
    for (const Case& row : cases) {
        answerWith("DELETE", "/PHONEBOOK/*", row.status, row.body, 1);
        server->recorder().clear();
        book->openActionSheet(rowNamed("Kept"));
        driver.settle();
        ASSERT_TRUE(driver.tap("menu_file_delete")) << row.what;
        ASSERT_TRUE(driver.tapAlertAction("alert_ok")) << row.what;
        // Waits for four requests here too, because the list reloads after a failed delete just as
        // after a good one.
        ASSERT_TRUE(waitForServer([&] { return phoneBookRequests().size() >= 4 && overlayCount() == 0; })) << row.what;
        EXPECT_EQ(alertText(), row.alert) << row.what;
        EXPECT_EQ(phoneBookRequests().size(), 4u) << row.what << ": the delete, then the reload";
        EXPECT_TRUE(rowNamed("Kept")) << row.what;
        // Closes whichever alert is up by its own first button. If the reload had added a second
        // alert, it would be visible after this one.
        if (const auto alert = driver.visibleAlert()) {
            ASSERT_TRUE(driver.tapAlertAction(alert->actions().front()->title()));
        }
        EXPECT_EQ(driver.visibleAlert(), nullptr) << row.what << ": one alert";
    }
}

TEST_F(PhoneBookViewTest, OpeningNeedsExactlyOneContact) {
    openPhoneBook();
    // A complete contact in itself, so that joining it twice makes a listing with two valid
    // entries and the number of contacts is all that is wrong.
    const std::string one = "<PhoneBookItem><name_sei>X</name_sei><keyid>P9</keyid></PhoneBookItem>";
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* alert;
    };
    // A good status is not enough: a listing with none or with two counts as a failure. A 404 is
    // silent as in the reload, while the codes 26 and 27 have texts of their own, shown as the
    // title with an empty message.
    const std::vector<Case> cases{
        {"none", 200, listing(""), "warning / get_phonebook_failed"},
        {"two", 200, listing(one + one), "warning / get_phonebook_failed"},
        {"not found (9)", 404, "", "(no alert) / (no alert)"},
        {"bad request (26)", 400, "<Error><Code>InvalidArgument</Code></Error>", "message_error_bad_requst_400 / "},
        {"refused (27)", 403, "<Error><Code>AccessDenied</Code></Error>", "message_network_error_ex_css / "},
    };
    for (const Case& row : cases) {
        answerWith("GET", "/PHONEBOOK/*", row.status, row.body, 1);
        book->openActionSheet(rowNamed("Tanaka"));
        driver.settle();
        ASSERT_TRUE(driver.tap("menu_file_show"));
        EXPECT_EQ(alertText(), row.alert) << row.what;
        EXPECT_FALSE(editorOnTop()) << row.what;
        // The case not found shows no alert, so there is nothing to close after it.
        if (driver.visibleAlert()) {
            ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        }
    }
    // Cancelled (4): the overlay's close button pressed before the read is sent.
    server->recorder().clear();
    book->openActionSheet(rowNamed("Tanaka"));
    driver.settle();
    // Set after the sheet is open and just before the tap. The read finds it and ends before
    // sending, which is why no request is recorded, and it takes the flag with it.
    RequestWait::setCancelPressed(true);
    ASSERT_TRUE(driver.tap("menu_file_show"));
    EXPECT_EQ(alertText(), "(no alert) / (no alert)");
    EXPECT_FALSE(editorOnTop());
    EXPECT_TRUE(phoneBookRequests().empty());
    EXPECT_FALSE(RequestWait::cancelPressed());

    // The key read as one escaped path segment, as the delete sends it.
    rowNamed("Tanaka")->keyid = "../P1/x y";
    book->openActionSheet(rowNamed("Tanaka"));
    driver.settle();
    ASSERT_TRUE(driver.tap("menu_file_show"));
    EXPECT_EQ(phoneBookRequests(), std::vector<std::string>{"GET /PHONEBOOK/..%2FP1%2Fx%20y"});
    EXPECT_FALSE(editorOnTop());
    // Whether an alert comes for this key is left open; what counts is the path and that no editor
    // opens. One that is up has to go before the next sheet.
    if (const auto alert = driver.visibleAlert()) {
        ASSERT_TRUE(driver.tapAlertAction(alert->actions().front()->title()));
    }

    // With the network reported as gone the opening gives the same alert as the reload does.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    book->openActionSheet(rowNamed("Tanaka"));
    driver.settle();
    ASSERT_TRUE(driver.tap("menu_file_show"));
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
}

TEST_F(PhoneBookViewTest, CreatingAsksTheRangeWaitsAndOpensTheEditor) {
    openPhoneBook();
    ASSERT_TRUE(driver.tap("create_new_phonebook"));
    // Three ranges and the cancel. Only the middle one leads to a second question, as the
    // department still has to be chosen.
    EXPECT_EQ(alertButtons(), (std::vector<std::string>{AppConfig::shareRangePerson(), "select_busyo_and_below",
                                                        AppConfig::shareRangeCompany(), "alert_cancel"}));
    ASSERT_TRUE(driver.tapAlertAction("select_busyo_and_below"));
    EXPECT_EQ(alertButtons(), (std::vector<std::string>{"Team", "Board", "alert_cancel"}));
    ASSERT_TRUE(driver.tapAlertAction("Team"));
    EXPECT_FALSE(editorOnTop()) << "not before half a second";
    // The editor comes only after a delay, so the test has to let that time pass on the driver;
    // settling alone would not bring it up.
    driver.wait(test::PhoneBookScreenTest::kHalfSecond);
    const auto editor = editorOnTop();
    ASSERT_TRUE(editor);
    // The department choice gives range 1, and the chosen department is kept twice, in the new
    // contact and in the hub, which must agree.
    EXPECT_EQ(editor->phoneInfo()->shareRange, 1);
    EXPECT_FALSE(editor->phoneInfo()->shareTarget1.value_or("").empty());
    EXPECT_EQ(hub->currentBranchDepartName, editor->phoneInfo()->shareTarget1);
    EXPECT_TRUE(hub->noNeedRefresh);
}

TEST_F(PhoneBookViewTest, WithAGroupFilterTheNewContactTakesTheGroup) {
    openPhoneBook();
    const auto groups = hub->listCaches->phoneGroupAllArray.copy();
    ASSERT_FALSE(groups.empty());
    // Index 0 stands for all groups, so the filter is one ahead of the list: with two groups,
    // index 2 means the second, which is groups.back().
    hub->setCurrentGroupIndex(static_cast<int64_t>(groups.size()));
    ASSERT_TRUE(driver.tap("create_new_phonebook"));
    // The group already settles the range, so nothing is asked and the editor opens without the
    // half second.
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    const auto editor = editorOnTop();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->phoneInfo()->groupIndex, groups.back()->keyid);
    EXPECT_EQ(editor->phoneInfo()->shareRange, groups.back()->shareRange);
    EXPECT_EQ(hub->currentSegmentSelectIndex, groups.back()->shareRange);
    book->navigationController()->popViewControllerAnimated(false);
    driver.settle();

    // An index past the end matches no group and is treated like no filter, so the question with
    // its four buttons comes back.
    hub->setCurrentGroupIndex(static_cast<int64_t>(groups.size()) + 3);
    ASSERT_TRUE(driver.tap("create_new_phonebook"));
    EXPECT_EQ(alertButtons().size(), 4u) << "a stale filter asks the range";
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));

    // Without loaded groups the range is still asked, but after the delay an alert comes in place
    // of the editor.
    hub->listCaches->phoneGroupAllArray.replace({});
    hub->setCurrentGroupIndex(0);
    ASSERT_TRUE(driver.tap("create_new_phonebook"));
    ASSERT_TRUE(driver.tapAlertAction(AppConfig::shareRangeCompany()));
    driver.wait(test::PhoneBookScreenTest::kHalfSecond);
    EXPECT_EQ(alertText(), "message_can_not_read_need_data_please_try_again / ");
    EXPECT_FALSE(editorOnTop());
}

}  // namespace
}  // namespace qv
