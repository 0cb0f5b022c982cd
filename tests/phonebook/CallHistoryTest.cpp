// The two call-history tabs against the emulator: which calls each shows and how, when they
// load, what their failures say, and the call back.
#include "PhoneBookScreenTest.h"

#include "config/PhoneCallApps.h"
#include "phonebook/PhoneInViewController.h"
#include "phonebook/PhoneOutViewController.h"
#include "phonebook/QVCallHistoryListCell.h"
#include "screens/ActivityOverlay.h"
#include "storage/phonebook/PhoneOutItem.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include "platform/time/DispatchQueue.h"

#include <chrono>

namespace qv {
namespace {

// Runs the two call-history lists against the emulator's /LOG/CALL listing. A test plants answers
// with answerWith or takes the emulator's own log, opens the tabs through openTabs, then selects
// one through show, which lets the queued load finish before rows are compared. Both lists read
// the same listing and keep the calls of their own direction. The hub holds one no-refresh flag
// per tab, and a list asks the server again once its flag is clear. Answers and faults have to be
// planted before the load meant to meet them, as they are used up after a set number of requests.
const std::string kCallHistoryNamespace = "http://s3.quorvane.local/doc/2006-03-01/";

struct Call {
    std::string type;  // "" writes no Type
    std::string time;
    std::string name;
    std::string number;
};

// Texts go in unescaped, so they must not contain XML markup characters. Calls are written in the
// given order, which the check on equal times relies on.
std::string history(const std::vector<Call>& calls) {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult xmlns=\"" + kCallHistoryNamespace +
                       "\"><Name>LOG</Name>";
    for (const Call& call : calls) {
        body += "<Log>";
        if (!call.type.empty()) body += "<Type>" + call.type + "</Type>";
        body += "<element1>" + call.time + "</element1><element2>" + call.name + "</element2><element3>" +
                call.number + "</element3></Log>";
    }
    return body + "</ListBucketResult>";
}

class CallHistoryTest : public test::PhoneBookScreenTest {
protected:
    void openTabs() {
        openPhoneBook();
        outgoing = listOf<PhoneOutViewController>(0);
        incoming = listOf<PhoneInViewController>(1);
        ASSERT_TRUE(outgoing && incoming);
    }
    template <class List>
    std::shared_ptr<List> listOf(size_t tab) {
        // at() throws for a tab that does not exist, while a controller of another type makes the
        // cast null, which openTabs turns into a failed assertion.
        const auto inner = std::dynamic_pointer_cast<pf::NavigationController>(tabs->viewControllers().at(tab));
        return inner ? std::dynamic_pointer_cast<List>(inner->viewControllers().front()) : nullptr;
    }
    // Selects a tab as a person would and lets its queued load run.
    void show(size_t tab) {
        tabs->setSelectedIndex(tab);
        // Settling starts the queued load; the wait for the last overlay to go then keeps the
        // checks from running before the answer is in.
        driver.settle();
        ASSERT_TRUE(waitForServer([this] { return overlayCount() == 0; }));
    }
    // Rows are formatted by the list's own nameAndNumber, so expected texts carry its two blanks
    // even before an empty number: "Silent" gives "Silent" and two blanks.
    static std::vector<std::string> rows(const CallHistoryList& list) {
        std::vector<std::string> lines;
        for (const auto& call : list.dataArray()) lines.push_back(CallHistoryList::nameAndNumber(*call));
        return lines;
    }
    int historyLoads() const {
        int loads = 0;
        // The whole request line has to match, and the count runs from the last time the recorder
        // was cleared.
        for (const auto& line : targets()) loads += line == "GET /LOG/CALL" ? 1 : 0;
        return loads;
    }

    std::shared_ptr<PhoneOutViewController> outgoing;
    std::shared_ptr<PhoneInViewController> incoming;
};

TEST_F(CallHistoryTest, EachListKeepsItsDirectionNewestFirstWithUnreadableTimesLast) {
    const std::string older = "Mon, 14 Dec 2026 09:00:00 GMT";
    const std::string newer = "Tue, 15 Dec 2026 09:00:00 GMT";
    // Planted for two requests, because each tab fetches the listing for itself. The calls are out
    // of time order so that the sorting shows.
    answerWith("GET", "/LOG/CALL", 200,
               history({{"callin", older, "In old", "1"},
                        {"callout", "yesterday", "Out odd", "2"},
                        {"CALLIN", newer, "Upper", "3"},
                        {"", older, "No type", "4"},
                        {"callin", newer, "In new", "5"},
                        {"callin", newer, "In new too", "6"},
                        {"callin", "soon", "In odd", "7"}}),
               2);
    openTabs();
    show(0);
    // "Type" exactly "callin" is incoming; any other spelling and none are outgoing.
    EXPECT_EQ(rows(*outgoing), (std::vector<std::string>{"Upper  3", "No type  4", "Out odd  2"}));
    show(1);
    // Of the four "callin" calls, 5 and 6 share the newer time and stay in the order sent, 1 is a
    // day older, and 7 has a time that cannot be read.
    EXPECT_EQ(rows(*incoming),
              (std::vector<std::string>{"In new  5", "In new too  6", "In old  1", "In odd  7"}))
        << "equal times keep their order; a time that does not parse is last";
    EXPECT_EQ(incoming->title(), "word_call_out_history") << "the titles stay swapped as designed";
    EXPECT_EQ(outgoing->title(), "word_call_in_history");

    // The table builds its cells during layout, so they can be searched for only after it.
    incoming->tableView()->layoutIfNeeded();
    const auto cells = driver.findAllOfType<QVCallHistoryListCell>();
    const auto odd = std::find_if(cells.begin(), cells.end(),
                                  [](const auto& cell) { return cell->labName()->text() == "In odd  7"; });
    ASSERT_NE(odd, cells.end());
    EXPECT_EQ((*odd)->labTimeSize()->text(), "soon") << "a time without GMT is shown unchanged";
    EXPECT_EQ((*odd)->iconImageView()->accessibilityLabel(), "icon_log2_incoming");
    EXPECT_EQ((*odd)->reuseIdentifier(), "QVCallHistoryListCell_TYPE_PHONE_IN_OUT");
}

TEST_F(CallHistoryTest, EachTabLoadsOnceAndLaterAppearancesOnlyRefilter) {
    openTabs();
    // Drops the requests made while the phone book opened, so that the count starts at zero.
    server->recorder().clear();
    show(0);
    EXPECT_EQ(historyLoads(), 1);
    EXPECT_EQ(rows(*outgoing), std::vector<std::string>{"Tanaka  03-2222-3333"});
    show(1);
    EXPECT_EQ(historyLoads(), 2) << "the other tab's flag was still clear";
    EXPECT_EQ(rows(*incoming), std::vector<std::string>{"山田 太郎  03-1111-2222"});
    show(0);
    show(1);
    EXPECT_EQ(historyLoads(), 2);
    EXPECT_TRUE(hub->noNeedRefreshPhoneIn.load() && hub->noNeedRefreshPhoneOut.load());

    // A tab bar built anew loads again.
    navigation->popViewControllerAnimated(false);
    driver.settle();
    // Both flags were seen set just before, so a third load shows that a new tab bar does not go
    // by what the old one left.
    openTabs();
    show(0);
    EXPECT_EQ(historyLoads(), 3);
}

TEST_F(CallHistoryTest, WithThePhoneBookSwitchedOffNothingIsAskedOrSaid) {
    openTabs();
    // Switched off after the tabs are open, which shows that the setting is read when a load is
    // due and not when the lists are made.
    record->disablePhoneBookAndGroup = 1;
    server->recorder().clear();
    show(0);
    show(1);
    EXPECT_EQ(historyLoads(), 0);
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_TRUE(outgoing->dataArray().empty());
}

TEST_F(CallHistoryTest, AFailedLoadSaysWhyAndKeepsTheRowsShownBefore) {
    openTabs();
    // A normal load first, so that there is a row for the failures to keep.
    show(0);
    ASSERT_EQ(rows(*outgoing).size(), 1u);
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* alert;
    };
    // alertText joins title and message with " / ", so an alert without a message ends in the
    // slash and a blank.
    const std::vector<Case> cases{
        {"not found (9)", 404, "", "(no alert) / (no alert)"},
        {"bad request (26)", 400, "<Error><Code>InvalidArgument</Code></Error>", "message_error_bad_requst_400 / "},
        {"refused (27)", 403, "<Error><Code>AccessDenied</Code></Error>", "message_network_error_ex_css / "},
        {"unreadable (2)", 200, "not xml", "warning / get_phonebookgroup_failed"},
    };
    for (const Case& row : cases) {
        answerWith("GET", "/LOG/CALL", row.status, row.body, 1);
        // The flag has to be cleared each time, or loadArray would have no reason to ask and the
        // planted answer would stay unused.
        hub->noNeedRefreshPhoneOut = false;
        outgoing->loadArray();
        EXPECT_EQ(alertText(), row.alert) << row.what;
        // Closed before the next case, so that an old alert cannot be read as the new one; the 404
        // shows none to close.
        if (driver.visibleAlert()) {
            ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        }
        EXPECT_EQ(rows(*outgoing), std::vector<std::string>{"Tanaka  03-2222-3333"}) << row.what;
    }
    // Cancelled with the overlay's close button (4): silent, the rows kept.
    qvserver::FaultRule slow;
    slow.pathPattern = "/LOG/CALL";
    slow.delay = std::chrono::milliseconds(2000);
    slow.remaining = 1;
    server->faults().add(slow);
    // Queued ahead of the load because loadArray returns only when the load is over. The cancel
    // runs from the main queue while the two-second delay holds the answer back.
    pf::DispatchQueue::main()->async([] { ActivityOverlay::doCancel(); });
    hub->noNeedRefreshPhoneOut = false;
    outgoing->loadArray();
    EXPECT_EQ(alertText(), "(no alert) / (no alert)");
    EXPECT_EQ(rows(*outgoing).size(), 1u);

    // Comes last, since nothing later in this test sets the status back.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    hub->noNeedRefreshPhoneOut = false;
    outgoing->loadArray();
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
    EXPECT_EQ(rows(*outgoing).size(), 1u);
}

TEST_F(CallHistoryTest, ATapCallsTheNumberBackWithoutBlanksAndAnEmptyNumberDoesNothing) {
    answerWith("GET", "/LOG/CALL", 200,
               history({{"callin", "Tue, 15 Dec 2026 09:00:00 GMT", "Spaced", "03 1111 2222"},
                        {"callin", "Mon, 14 Dec 2026 09:00:00 GMT", "Silent", ""}}),
               1);
    pf::Application::shared().setOpenableSchemes({"tel"});
    openTabs();
    show(1);
    ASSERT_EQ(rows(*incoming), (std::vector<std::string>{"Spaced  03 1111 2222", "Silent  "}));
    // The row without a number is tapped first, so the check for no opened address further down
    // covers it as well as the cancelled alert.
    ASSERT_TRUE(driver.tapRow(incoming->tableView(), pf::IndexPath{0, 1})) << driver.lastError();
    driver.settle();
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_EQ(incoming->currentItem()->phoneName, "Silent");

    ASSERT_TRUE(driver.tapRow(incoming->tableView(), pf::IndexPath{0, 0})) << driver.lastError();
    driver.settle();
    EXPECT_EQ(alertText(), "Spaced / ");
    ASSERT_TRUE(driver.tapAlertAction("button_cancel_japanese"));
    EXPECT_TRUE(pf::Application::shared().openedURLs().empty());
    ASSERT_TRUE(driver.tapRow(incoming->tableView(), pf::IndexPath{0, 0})) << driver.lastError();
    driver.settle();
    // The alert's button carries the number with its blanks already removed: "03 1111 2222"
    // becomes "0311112222".
    ASSERT_TRUE(driver.tapAlertAction("0311112222"));
    driver.settle();
    ASSERT_FALSE(pf::Application::shared().openedURLs().empty());
    EXPECT_EQ(pf::Application::shared().openedURLs().back(), "tel://0311112222");
    // get() waits for the upload of the placed call to end, so the refresh below cannot run ahead
    // of it.
    EXPECT_EQ(hub->listCaches->lastCallUpload().get(), 1);
    outgoing->refreshData();
    ASSERT_FALSE(outgoing->dataArray().empty());
    EXPECT_EQ(outgoing->dataArray().front()->phoneNumber, "0311112222") << "the call placed is first in the outgoing list";
}

}  // namespace
}  // namespace qv
