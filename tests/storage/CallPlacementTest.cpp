// A call placed through the configuration's call methods against quorvane-server in process:
// the choice and the call-recording question, the URL opened, the fallback and the alert when
// no application opens it, the number's look-up with its answers and tries, and the call put
// first in the hub's history and uploaded.
#include "storage/facade/HubListCaches.h"
#include "storage/phonebook/PhoneCallPlacement.h"
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "config/PhoneCallApps.h"
#include "platform/time/DispatchQueue.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

// Counts how often the placement reports its end. The count is not reset by a placement, so tests
// set it back to 0 or read it across several.
class FinishCounter : public PhoneCallAppsDelegate {
public:
    void callPhoneFinish() override { ++finished; }
    int finished = 0;
};

// The number replaces "%@" in the template, and an empty template yields the bare number. When no
// application opens the URL, errorDisplay 0 raises the alert, while 1 lets the telephone take over
// if "tel" can be opened.
std::shared_ptr<PhoneCallApp> method(const std::string& key, const std::string& urlTemplate, int64_t errorDisplay) {
    return std::make_shared<PhoneCallApp>(false, errorDisplay, key, urlTemplate);
}

// The type logged with a call goes with the method that really opened it: in these tests 0 for
// kStandard, 1 for kDialer and 8 for kRecording. A kDialer call taken over by the telephone is
// logged as 0.
const std::string kStandard = "UK_word_call_with_sandard";
const std::string kDialer = "UK_word_call_with_050plus";
const std::string kRecording = "UK_word_call_with_call_recording";

class CallPlacementTest : public test::FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        counter = std::make_shared<FinishCounter>();
        caches = hub->listCaches;
        // When this fails TearDown still runs, which is why settleUploads checks the pointer.
        ASSERT_TRUE(caches);
    }
    void TearDown() override {
        // An upload may still be running on its own thread, pausing on the virtual clock and
        // talking to the server, so it has to end before the base fixture goes.
        settleUploads();
        FacadeEmulatorTest::TearDown();
    }

    void addContact(const std::string& family, const std::string& given, const std::string& number) {
        PhoneBookItem item;
        item.name_sei = family;
        item.name_mei = given;
        item.phonenumber1 = number;
        ASSERT_EQ(StorageServiceLogic::uploadPhoneBook(item, true), 1);
    }
    void useMethods(PhoneCallApps::Apps methods) {
        config->callApps->setAllApps(std::move(methods));
        // Forgets earlier requests, such as those of addContact, so that lookUps and callouts
        // count from here.
        server->recorder().clear();
    }
    void place(const std::optional<std::string>& name, const std::string& number) {
        // The list of opened URLs keeps growing through a test; its size now marks where this
        // placement's URLs begin.
        openedBefore = pf::Application::shared().openedURLs().size();
        config->callApps->selectSendMethodByName(name, number, counter);
        driver.settle();
    }
    // Lets the last call's upload end: its pauses pass on the virtual clock.
    void settleUploads() {
        if (!caches) return;
        const auto upload = caches->lastCallUpload();
        // Waits in short real steps. The clock moves by 1 only when the upload's thread is found
        // sleeping on it; without that the pause between two tries would not end, and neither
        // would this loop.
        while (upload.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            if (clock_->waitForSleeper(HubListCaches::kCallUploadThreadName, 0.01)) clock_->advance(1);
        }
    }
    // "name number type" of the newest call in the hub, or "(none)".
    std::string firstCall() {
        // The upload is settled first and the list read as a copy, as other threads may change the
        // history.
        settleUploads();
        const auto calls = caches->phoneOutArray.copy();
        if (calls.empty()) return "(none)";
        return calls[0]->phoneName.value_or("") + " " + calls[0]->phoneNumber.value_or("") + " " +
               std::to_string(calls[0]->phoneType);
    }
    // The URLs opened since the last placement began.
    std::vector<std::string> opened() const {
        const auto& all = pf::Application::shared().openedURLs();
        // The start is capped at the list's size, so the range stays valid even if the list is
        // shorter than when the placement began.
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(openedBefore, all.size())),
                                        all.end());
    }
    std::vector<std::string> lookUps() const {
        std::vector<std::string> lines;
        for (const auto& line : targets()) {
            // Looking backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (line.rfind("GET /PHONEBOOK", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    int callouts() const {
        int count = 0;
        // Counts requests, not calls: an upload refused twice and then kept adds 3.
        for (const auto& line : targets()) count += line == "POST /CALLOUT" ? 1 : 0;
        return count;
    }

    std::shared_ptr<FinishCounter> counter;
    std::shared_ptr<HubListCaches> caches;
    size_t openedBefore = 0;
};

TEST_F(CallPlacementTest, OneMethodOpensLooksUpAndLogsAsTheDecisionsSay) {
    addContact("山田", "太郎", "0311112222");
    addContact("Sato", "", "0322223333");
    struct Case {
        const char* what;
        PhoneCallApps::Apps methods;
        std::set<std::string> openable;
        std::optional<std::string> name;
        const char* number;
        std::vector<std::string> urls;
        std::vector<std::string> lookUps;
        const char* call;  // the hub's newest call, "(none)" when nothing was logged
        const char* alert;
    };
    const std::string found = "GET /PHONEBOOK?num=0311112222";
    const Case cases[] = {
        {"hyphens stripped, found contact", {method(kStandard, "tel://%@", -1)}, {"tel"}, "typed", "03-1111-2222",
         {"tel://0311112222"}, {found}, "山田 太郎 0311112222 0", "(none)"},
        {"empty template: the number itself", {method(kDialer, "", 1)}, {""}, "x", "0311112222", {"0311112222"},
         {found}, "山田 太郎 0311112222 1", "(none)"},
        {"8b: the telephone takes over", {method(kDialer, "dial://call?n=%@", 1)}, {"tel"}, "x", "0311112222",
         {"tel://0311112222"}, {found}, "山田 太郎 0311112222 0", "(none)"},
        {"8b without a telephone: nothing", {method(kDialer, "dial://call?n=%@", -1)}, {}, "x", "0311112222", {}, {},
         "(none)", "(none)"},
        {"8c: the alert, no log", {method(kDialer, "dial://call?n=%@", 0)}, {"tel"}, "x", "0311112222", {}, {},
         "(none)", "message_call_phone_no_app_error / "},
        {"an empty given name: the family name", {method(kStandard, "tel://%@", -1)}, {"tel"}, "x", "0322223333",
         {"tel://0322223333"}, {"GET /PHONEBOOK?num=0322223333"}, "Sato 0322223333 0", "(none)"},
        {"nobody has it (404): unknown", {method(kStandard, "tel://%@", -1)}, {"tel"}, "Bob", "09-9999-0000",
         {"tel://0999990000"}, {"GET /PHONEBOOK?num=0999990000"}, "call_history_unknown_ipphone 0999990000 0", "(none)"},
        {"a character outside the dial set", {method(kStandard, "tel://%@", -1)}, {"tel"}, "x", "0311#?x", {}, {},
         "(none)", "message_call_phone_no_app_error / "},
        {"no method switched on", {}, {"tel"}, "x", "0311112222", {}, {}, "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        // Emptied so that firstCall shows "(none)" when this case logs nothing, not the call of
        // the case before.
        caches->phoneOutArray.replace({});
        pf::Application::shared().setOpenableSchemes(c.openable);
        counter->finished = 0;
        useMethods(c.methods);
        place(c.name, c.number);
        EXPECT_EQ(alertText(), c.alert) << c.what;
        EXPECT_EQ(opened(), c.urls) << c.what;
        EXPECT_EQ(lookUps(), c.lookUps) << c.what;
        EXPECT_EQ(firstCall(), c.call) << c.what;
        EXPECT_EQ(callouts(), std::string(c.call) == "(none)" ? 0 : 1) << c.what;
        const bool refusedNumber = std::string(c.number).find('?') != std::string::npos;
        // The delegate hears of the end even when nothing could be opened. It hears nothing when
        // the number is refused for its characters or when there is no method to call with.
        EXPECT_EQ(counter->finished, refusedNumber || c.methods.empty() ? 0 : 1) << c.what;
        if (!c.lookUps.empty()) {
            EXPECT_EQ(header("/PHONEBOOK?num=", "x-xqs-pb-type"), "phonebook") << c.what;
            EXPECT_EQ(header("/PHONEBOOK?num=", "x-xqs-api-version"), "2.3") << c.what;
        }
    }
}

TEST_F(CallPlacementTest, TwoMethodsAskFirstAndTheRecordingMethodConfirms) {
    pf::Application::shared().setOpenableSchemes({"tel", "dial", "rec"});
    // Two methods bring up the choice. A single one is used without asking, except the recording
    // method, which asks its own question further down.
    useMethods({method(kStandard, "tel://%@", -1), method(kDialer, "dial://%@", 1)});
    place("x", "0311");
    auto alert = driver.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "word_call_phone_method");
    ASSERT_TRUE(driver.tapAlertAction("button_cancel_japanese"));
    driver.settle();
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(lookUps().empty());
    EXPECT_EQ(counter->finished, 0) << "cancel tells nobody";

    // A second placement while the choice is open replaces the call: the button acts on it.
    place("x", "0311");
    place("y", "0422");
    ASSERT_TRUE(driver.tapAlertAction("word_call_with_050plus"));
    driver.settle();
    EXPECT_EQ(opened(), std::vector<std::string>{"dial://0422"});
    EXPECT_EQ(firstCall(), "call_history_unknown_ipphone 0422 1");
    EXPECT_EQ(counter->finished, 1);
    // The first placement's alert is still there; its buttons act on the same call.
    if (driver.visibleAlert()) {
        ASSERT_TRUE(driver.tapAlertAction("button_cancel_japanese"));
        driver.settle();
    }

    useMethods({method(kRecording, "rec://%@", 1)});
    pf::Application::shared().setOpenableSchemes({"rec"});
    counter->finished = 0;
    // The count of finishes is not reset between the answers, and opened() covers the last
    // placement alone. So it is the final count of 1 that shows "alert_no" ended without a call.
    for (const char* answer : {"alert_no", "alert_yes"}) {
        place("x", "0311");
        alert = driver.visibleAlert();
        ASSERT_TRUE(alert) << answer;
        EXPECT_EQ(alert->title() + " / " + alert->message(), "confrim_title / message_use_call_recording");
        ASSERT_TRUE(driver.tapAlertAction(answer));
        driver.settle();
    }
    EXPECT_EQ(opened(), std::vector<std::string>{"rec://0311"}) << "only after alert_yes";
    EXPECT_EQ(counter->finished, 1);
    EXPECT_EQ(firstCall(), "call_history_unknown_ipphone 0311 8");
}

TEST_F(CallPlacementTest, TheLookUpTriesThreeTimesOnFailuresAndStopsAtACancel) {
    pf::Application::shared().setOpenableSchemes({"tel"});
    useMethods({method(kStandard, "tel://%@", -1)});
    // 503 (2) three times: absent after the tries, logged as the unknown party.
    answerWith("GET", "/PHONEBOOK", 503, "", 3);
    {
        // The pauses between the tries pass on the virtual clock while the main thread sleeps.
        std::jthread pauses([this](std::stop_token stop) {
            // The look-up pauses on the main thread, which is busy inside place, so another thread
            // has to move the clock. Leaving the block stops and joins this one before the clock
            // is used again.
            while (!stop.stop_requested()) {
                if (clock_->waitForSleeper("main", 0.02)) clock_->advance(1);
            }
        });
        place("Ann", "0311");
    }
    // All three scripted refusals are used up, one per try, and the call is still opened and
    // logged.
    EXPECT_EQ(lookUps().size(), 3u);
    EXPECT_EQ(firstCall(), "call_history_unknown_ipphone 0311 0");

    // A cancel of the first request ends the look-up: the name passed in is kept.
    server->faults().clear();
    // Holds one look-up for a second, long enough for the cancel to arrive while the request is
    // open.
    qvserver::FaultRule slow;
    slow.method = "GET";
    slow.pathPattern = "/PHONEBOOK";
    slow.delay = std::chrono::milliseconds(1000);
    slow.remaining = 1;
    server->faults().add(slow);
    server->recorder().clear();
    // The overlay's cancel, pressed while the server holds the request.
    const std::function<void()> cancelOnceSent = [this, &cancelOnceSent] {
        // Queues itself again until the server holds the request, because a cancel pressed earlier
        // would not meet an open request. The queued copies refer to this variable, so it must
        // outlive them.
        if (!server->faults().waiting()) return pf::DispatchQueue::main()->async(cancelOnceSent);
        RequestWait::setCancelPressed(true);
    };
    pf::DispatchQueue::main()->async(cancelOnceSent);
    place("Ann", "0422");
    EXPECT_FALSE(RequestWait::cancelPressed()) << "the cancel was taken by the look-up";
    // The cancelled request may reach the recorder after place has returned, so it is waited for.
    // Exactly one line then shows that a cancel is not followed by another try.
    EXPECT_TRUE(driver.runUntil([this] { return !lookUps().empty(); }, 5));
    EXPECT_EQ(lookUps(), std::vector<std::string>{"GET /PHONEBOOK?num=0422"});
    // Unlike the failed look-up above, which logs the unknown label, a cancelled one keeps "Ann".
    EXPECT_EQ(firstCall(), "Ann 0422 0");

    // A refusal (400 InvalidArgument, 26) opens the call unlogged.
    answerWith("GET", "/PHONEBOOK", 400, "<Error><Code>InvalidArgument</Code></Error>", 1);
    // The earlier calls are still in the history and would hide that this one was not logged.
    caches->phoneOutArray.replace({});
    server->recorder().clear();
    place("Ann", "0533");
    EXPECT_EQ(firstCall(), "(none)");
    EXPECT_EQ(callouts(), 0);
    EXPECT_EQ(pf::Application::shared().openedURLs().back(), "tel://0533");

    // Call logging off: opened, nothing posted.
    record->disableCallLog = true;
    server->recorder().clear();
    place("Ann", "0644");
    EXPECT_EQ(firstCall(), "(none)");
    EXPECT_EQ(callouts(), 0);
    EXPECT_EQ(pf::Application::shared().openedURLs().back(), "tel://0644");
}

TEST_F(CallPlacementTest, PlacementsGoOnWhileUploadsRetryAndTheHistoryReloads) {
    pf::Application::shared().setOpenableSchemes({"tel"});
    useMethods({method(kStandard, "tel://%@", -1)});
    answerWith("POST", "/CALLOUT", 503, "", 2);
    std::vector<std::shared_future<int64_t>> uploads;
    for (const char* number : {"0311", "0422"}) {
        place("x", number);
        // lastCallUpload gives the newest upload, so its future is collected after each placement,
        // before the next one replaces it.
        uploads.push_back(caches->lastCallUpload());
    }
    std::promise<int64_t> reloaded;
    // Runs on a background queue while the third call is placed. The promise is a local held by
    // reference, and waiting on its future below keeps the test from leaving before it is set.
    pf::DispatchQueue::global()->async([this, &reloaded] { reloaded.set_value(caches->loadPhoneOutArrayOnLine()); });
    place("x", "0533");
    uploads.push_back(caches->lastCallUpload());
    for (const auto& upload : uploads) {
        while (upload.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            if (clock_->waitForSleeper(HubListCaches::kCallUploadThreadName, 0.01)) clock_->advance(1);
        }
        // There are two refusals in all, so even an upload that meets both succeeds on its third
        // try, however the threads interleave.
        EXPECT_EQ(upload.get(), 1) << "within its three tries";
    }
    EXPECT_EQ(reloaded.get_future().get(), 1);
    EXPECT_EQ(callouts(), 5) << "two refused, three kept";
    // The reload raced the uploads; once they have ended the history holds the three calls.
    ASSERT_EQ(caches->loadPhoneOutArrayOnLine(), 1);
    // Five posts but three calls: the refused tries must leave no entries of their own.
    EXPECT_EQ(caches->phoneOutArray.copy().size(), 3u);
}

}  // namespace
}  // namespace qv
