/*
 * Drives a running emulator over HTTP and checks what a test can alter or observe in it: fault
 * rules, policy headers and the record of requests. Rules get in as JSON through the /__control
 * addresses or directly through server->faults(). A rule with a count wears off as matching
 * requests use it up, while the open-ended cut is cleared by hand before the real answer is wanted
 * again. Order therefore matters within a test: a request sent too early would spend a rule's
 * count or shift the places in the recorder's list.
 */
#include "support/EmulatorFixture.h"

#include <nlohmann/json.hpp>

#include "server/RequestRecorder.h"

#include <future>
#include <thread>

namespace qvserver::testing {

TEST_F(EmulatorTest, InjectedStatusAppliesToTheNextRequestsThatMatch) {
    const auto headers = signIn();
    const auto rule = nlohmann::json{{"method", "GET"},
                                     {"path", "/FOLDER*"},
                                     {"status", 500},
                                     {"body", "<Error><Code>InternalError</Code></Error>"},
                                     {"count", 2}};
    ASSERT_EQ(client().Post("/__control/faults", rule.dump(), "application/json")->status, 200);
    // Sent while the rule still has both its uses. The loop below still gets two failures, so a
    // request that does not match spends none of the count.
    EXPECT_EQ(client().Get("/FILE/x", headers)->status, 404);  // another path: untouched
    for (int i = 0; i < 2; ++i) {
        const auto failed = client().Get("/FOLDER", headers);
        EXPECT_EQ(failed->status, 500);
        EXPECT_NE(failed->body.find("InternalError"), std::string::npos);
        // An injected answer still carries this server header beside the status and body that the
        // rule sets.
        EXPECT_EQ(failed->get_header_value("x-xqs-disableOfflineLog"), "0");
    }
    // The count of 2 is spent, so the third matching request gets the real listing.
    EXPECT_EQ(client().Get("/FOLDER", headers)->status, 200);
}

TEST_F(EmulatorTest, InjectedCutEndsTheAnswerMidBody) {
    const auto headers = signIn();
    FaultRule cutRule;
    cutRule.method = "GET";
    cutRule.pathPattern = "/FOLDER";
    cutRule.cutAfterBytes = 40;
    server->faults().add(cutRule);
    const auto cut = client().Get("/FOLDER", headers);
    // The client may report a body that breaks off as a failed request, which leaves the result
    // empty, so the result is tested before it is read. What must not happen is a 200 with more
    // than the 40 bytes let through.
    EXPECT_FALSE(cut && cut->status == 200 && cut->body.size() > 40);
    // The rule was given no count, so it is removed before the next request is expected to get the
    // whole answer.
    server->faults().clear();
    EXPECT_EQ(client().Get("/FOLDER", headers)->status, 200);
}

TEST_F(EmulatorTest, StoppingEndsAnInjectedDelayAtOnce) {
    FaultRule slow;
    slow.pathPattern = "/Version";
    slow.delay = std::chrono::minutes(10);
    server->faults().add(slow);
    // Declared before the thread, whose lambda sets it by reference. The request needs a thread of
    // its own because it blocks in the delay while this one calls stop().
    std::promise<bool> answered;
    std::thread request([&] { answered.set_value(static_cast<bool>(client().Get("/Version"))); });
    // The request is in the server once it shows in the delay; stop must not wait ten minutes.
    const auto started = std::chrono::steady_clock::now();
    // The ten-second limit lets the test fail at the check below instead of spinning for good if
    // the request never shows up in the delay.
    while (!server->faults().waiting() && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(server->faults().waiting());
    server->stop();
    request.join();
    // The join comes first, so the promise is already set. False means that the client got no
    // answer: the stop breaks the delay off rather than completing the request.
    EXPECT_FALSE(answered.get_future().get());
}

TEST_F(EmulatorTest, TheRecorderKnowsWhenEachRequestWasInTheServer) {
    FaultRule slow;
    slow.pathPattern = "/Version";
    slow.delay = std::chrono::milliseconds(50);
    slow.remaining = 1;
    server->faults().add(slow);
    client().Get("/Version");
    const auto recorded = server->recorder().requests();
    // No sign-in comes before the request, so the list holds this one entry alone.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_GE(recorded[0].answered - recorded[0].arrived, slow.delay) << "the delay lies between";

    // Overlaps counted from the times: two thumbnails at once, then a third after both.
    RequestRecorder times;
    HttpRequest thumbnail;
    thumbnail.target = "/FILE/a.png?thumbnail=50x50";
    // The third argument of record is the arrival time, and the answer counts as given at the
    // call. The first two thumbnails thus span from 3 and 2 seconds ago until about now, and
    // overlap.
    const auto now = std::chrono::steady_clock::now();
    times.record(thumbnail, 200, now - std::chrono::seconds(3));
    times.record(thumbnail, 200, now - std::chrono::seconds(2));
    // Reads the clock again: the older value in now lies before the first two were answered, so
    // this thumbnail would overlap both and the count would be 3.
    times.record(thumbnail, 200, std::chrono::steady_clock::now());
    HttpRequest listing;
    listing.target = "/FOLDER";
    // This listing overlaps both thumbnails in time, but its target lacks "thumbnail=", so that
    // count stays at 2.
    times.record(listing, 200, now - std::chrono::seconds(1));
    EXPECT_EQ(times.mostInFlight("thumbnail="), 2u);
    EXPECT_EQ(times.mostInFlight("/FOLDER"), 1u);
    EXPECT_EQ(times.mostInFlight("/nothing"), 0u);
}

TEST_F(EmulatorTest, RequestsAreRecordedForTestsWithSecretsMaskedOverHttp) {
    const auto headers = signIn();
    client().Get("/FOLDER/Nowhere", with(headers, {{"x-xqs-app-type", "folder"}}));
    const auto recorded = server->recorder().requests();
    // The sign-in is itself a recorded request, so it takes place 0 and the folder request place
    // 1.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].target, "/FOLDER/Nowhere");
    EXPECT_EQ(recorded[1].status, 404);
    const auto has = [](const RecordedRequest& request, const char* name, const std::string& value) {
        return std::find(request.headers.begin(), request.headers.end(),
                         std::pair<std::string, std::string>(name, value)) != request.headers.end();
    };
    // Inside the process the password is kept as sent, so tests can check what a client
    // transmitted. Only the list given out over HTTP, read below, masks it along with the
    // session's Authorization value.
    EXPECT_TRUE(has(recorded[0], "UserPassWord", "secret1"));
    EXPECT_TRUE(has(recorded[1], "x-xqs-app-type", "folder"));

    const std::string listed = client().Get("/__control/requests")->body;
    EXPECT_EQ(listed.find("secret1"), std::string::npos);
    EXPECT_EQ(listed.find(headers.find("Authorization")->second), std::string::npos);
    EXPECT_NE(listed.find("/FOLDER/Nowhere"), std::string::npos);
    ASSERT_EQ(client().Delete("/__control/requests")->status, 200);
    EXPECT_TRUE(server->recorder().requests().empty());
}

TEST_F(EmulatorTest, ControlApiChangesPolicyHeaders) {
    // A string sets a policy header and null takes it out of later answers. DELETE on the same
    // address brings back the starting values, here "1" for the calendar header.
    ASSERT_EQ(client()
                  .Put("/__control/policy", R"({"x-xqs-disableChat": "1", "x-xqs-disableCalendar": null})",
                       "application/json")
                  ->status,
              200);
    const auto answer = client().Get("/Version");
    EXPECT_EQ(answer->get_header_value("x-xqs-disableChat"), "1");
    EXPECT_FALSE(answer->has_header("x-xqs-disableCalendar"));
    ASSERT_EQ(client().Delete("/__control/policy")->status, 200);
    EXPECT_EQ(client().Get("/Version")->get_header_value("x-xqs-disableCalendar"), "1");
    EXPECT_EQ(client().Post("/__control/faults", "not json", "application/json")->status, 400);
}

}  // namespace qvserver::testing

namespace qvserver::testing {

TEST_F(EmulatorTest, FaultRulesSetAnswerHeadersOverTheWire) {
    const auto headers = signIn();
    const auto redirect = nlohmann::json{{"method", "GET"},
                                         {"path", "/FOLDER"},
                                         {"status", 302},
                                         {"headers", {{"Location", "http://other.invalid/FOLDER"}}},
                                         {"count", 1}};
    ASSERT_EQ(client().Post("/__control/faults", redirect.dump(), "application/json")->status, 200);
    const auto moved = client().Get("/FOLDER", headers);
    // The check needs the 302 itself, so the client must not follow the redirect to the other
    // host.
    EXPECT_EQ(moved->status, 302);
    EXPECT_EQ(moved->get_header_value("Location"), "http://other.invalid/FOLDER");
    // On the real answer too: a chosen policy header for one request.
    FaultRule policy;
    // The rule names no status, so the request is handled as usual and the listing comes back with
    // 200; the rule's headers are laid over it, replacing a policy value or adding a new header.
    policy.pathPattern = "/FOLDER";
    policy.headers = {{"x-xqs-disableCalendar", "0"}, {"Content-Range", "bytes */99"}};
    policy.remaining = 1;
    server->faults().add(policy);
    const auto listed = client().Get("/FOLDER", headers);
    EXPECT_EQ(listed->status, 200);
    EXPECT_EQ(listed->get_header_value("x-xqs-disableCalendar"), "0");
    EXPECT_EQ(listed->get_header_value("Content-Range"), "bytes */99");
    // One use was allowed, so the standing policy value shows again.
    EXPECT_EQ(client().Get("/FOLDER", headers)->get_header_value("x-xqs-disableCalendar"), "1");
    // A header that would break the answer's head is refused.
    const auto broken = nlohmann::json{{"headers", {{"X-Bad", "a\r\nX-Injected: 1"}}}};
    EXPECT_EQ(client().Post("/__control/faults", broken.dump(), "application/json")->status, 400);
}

}  // namespace qvserver::testing
