/*
 * Drives the client's transport against an emulated server and checks both ends: the headers that
 * arrive, and the result codes, notifications and log files that come out on the client's side.
 * Tests on the TransportTest fixture send requests through the shared adaptor, steer the server
 * with fault rules and policy headers, and read its recorder. Rules and recordings stay until they
 * are cleared, so the tests clear them between steps. The remaining tests call the policy header
 * table and the failed-request log helpers directly, without a server.
 */
#include "CloudServiceSDK/CloudService/FailedRequestLog.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/ServerPolicyHeaders.h"
#include "CloudServiceSDK/CloudService/httpHeaderInfo.h"
#include "ClientEmulatorTest.h"
#include "NotificationLog.h"
#include "platform/foundation/FileUtil.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/RunLoop.h"
#include "server/FaultInjector.h"
#include "server/PolicyHeaders.h"
#include "server/RequestRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <utility>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

std::string lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for a negative char value.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The headers of the last request for `target` the server received, by lower-case name,
// without the ones the HTTP client adds on its own.
std::map<std::string, std::string> lastRequestHeaders(qvserver::Server& server, const std::string& target = "/Version") {
    // This is a local copy, so dropping the other targets leaves the recorder's own list whole.
    auto requests = server.recorder().requests();
    std::erase_if(requests, [&](const auto& request) { return request.target != target; });
    std::map<std::string, std::string> headers;
    // With no matching request the map is empty, and a caller reading it with [] gets "" just as
    // for an empty header. Where the difference matters, callers ask contains() first.
    if (requests.empty()) return headers;
    for (const auto& [name, value] : requests.back().headers) {
        const std::string key = lower(name);
        if (key == "host" || key == "accept" || key == "accept-encoding" || key == "content-length") continue;
        // When a header is repeated in one request, the last value wins.
        headers[key] = value;
    }
    return headers;
}

qvserver::FaultRule delayRule(const std::string& path, int milliseconds) {
    qvserver::FaultRule rule;
    rule.method = "GET";
    rule.pathPattern = path;
    rule.delay = std::chrono::milliseconds(milliseconds);
    return rule;
}

// Sets no method, unlike delayRule, so the default of FaultRule decides which methods it applies
// to.
qvserver::FaultRule statusRule(const std::string& path, int status, const std::string& body) {
    qvserver::FaultRule rule;
    rule.pathPattern = path;
    rule.status = status;
    rule.body = body;
    return rule;
}

class TransportTest : public test::ClientEmulatorTest {};

TEST_F(TransportTest, CommonHeadersReachTheServerExactly) {
    config->oemUserAgent.set("QuorvaneTest/1.0");
    // Before any sign-in the account parts are empty.
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
    auto headers = lastRequestHeaders(*server);
    // The value is four parts joined by colons, so with every part empty only the three separators
    // are left. After the sign-in the pattern further down wants all four filled.
    EXPECT_EQ(headers["authorization"], ":::");
    EXPECT_EQ(headers["x-device-id"], "");

    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
    headers = lastRequestHeaders(*server);
    ASSERT_TRUE(headers.contains("date"));
    EXPECT_THAT(headers["date"], ::testing::MatchesRegex("[A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                                                         "[0-9]{2}:[0-9]{2}:[0-9]{2} GMT"));
    // The date changes from request to request, so it is checked by its pattern and then taken out
    // before the exact comparison.
    headers.erase("date");
    const std::string authorization = adaptor->getHTTPAuthorization();
    EXPECT_THAT(authorization, ::testing::MatchesRegex("[^:]+:[^:]+:K100:[^:]+"));
    // Comparing the whole map means that a common header added, lost or renamed fails here, not
    // just a wrong value. Only the HTTP client's own headers, left out by lastRequestHeaders,
    // escape it.
    EXPECT_EQ(headers, (std::map<std::string, std::string>{{"authorization", authorization},
                                                           {"range", "0-1048576"},
                                                           {"user-agent", "QuorvaneTest/1.0"},
                                                           {"x-device-id", test::kTestDevice},
                                                           {"x-locale", "en-US"},
                                                           {"x-xqs-app-type", "file"}}));

    // Debug mode adds a request id; an empty language sends no "x-locale".
    config->isDebugMode = true;
    config->osLanguage.set("");
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
    headers = lastRequestHeaders(*server);
    EXPECT_THAT(headers["x-xqs-crid"], ::testing::MatchesRegex("[0-9a-f]{8}"));
    EXPECT_FALSE(headers.contains("x-locale"));
}

TEST_F(TransportTest, AHeaderValueWithALineBreakIsRefusedBeforeSending) {
    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    // The sign-in's requests were recorded too; they must go, or the final check for an empty
    // recorder could not hold.
    server->recorder().clear();
    auto request = adaptor->storageRequest("/FOLDER");
    adaptor->makeHeader(*request, std::string("folder"));
    // Sent as it stands, the text after the line break would reach the server as a separate
    // header.
    request->setHeader("x-xqs-timestamp", "1\r\nX-Injected: 1");
    const int64_t verdict = adaptor->perform(*request, "ls", __LINE__);
    // kNoVerdict only leaves the decision to finishUsually. An ordinary folder listing returns it
    // too, so it is the finish that reports the refusal, as kFailed.
    EXPECT_EQ(verdict, ResultCode::kNoVerdict);
    EXPECT_EQ(adaptor->finishUsually(*request, StatusMap::ConflictReading::downloadOrPrint), ResultCode::kFailed);
    EXPECT_TRUE(server->recorder().requests().empty());
}

TEST_F(TransportTest, PolicyHeadersBecomeNotificationsWithTheOfflineRowsFiltered) {
    test::NotificationLog log({"STORAGE_SIZE_CHANGE", "DISABLE_CALENDAR", "DISABLE_OFFLINE", "DISABLE_OFFLINE_MYFOLDER",
                               "NOTIFICATION_DISABLE_OFFLINELOG", "NOTIFICATION_OFFLINE_BRIEFCASE"});
    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    // Set after the sign-in, so that the folder listing is the first answer to carry these values.
    server->policy().set("X-XQS-STORAGE", "1024/2048");
    server->policy().set("X-XQS-DISABLEOFFLINE", "1");
    server->policy().set("x-xqs-use-offline-myfolder", "0");
    server->policy().set("X-Xqs-Use-Offline-Briefcase", "1");
    // The log has been listening since before the sign-in, so whatever that posted is dropped
    // here.
    log.clear();

    // An ordinary answer: the offline rows are dropped whatever their case.
    auto request = adaptor->storageRequest("/FOLDER");
    adaptor->makeHeader(*request, std::string("folder"));
    ASSERT_EQ(adaptor->perform(*request, "ls", __LINE__), ResultCode::kNoVerdict);
    ASSERT_EQ(adaptor->finishUsually(*request, StatusMap::ConflictReading::downloadOrPrint), ResultCode::kSuccess);
    std::vector<std::pair<std::string, pf::Value>> seen;
    for (const auto& note : log.posted()) seen.emplace_back(note.name, note.userInfo);
    // ElementsAre fixes the order as well as the content. The offline-log value 0 must have come
    // from the server, since a missing header would count as 1. Of the three offline headers set
    // above, none may show up.
    EXPECT_THAT(seen, ElementsAre(Pair("STORAGE_SIZE_CHANGE", pf::Value::dictionary({{"storage", "1024/2048"}})),
                                  Pair("DISABLE_CALENDAR", pf::Value::dictionary({{"disableCalendar", "1"}})),
                                  Pair("NOTIFICATION_DISABLE_OFFLINELOG",
                                       pf::Value::dictionary({{"disableOffLineLog", "0"}}))));
    EXPECT_EQ(log.posted().front().object, adaptor.get());

    // "isRealTime" keeps the offline rows.
    log.clear();
    request = adaptor->storageRequest("/FOLDER");
    adaptor->makeHeader(*request, std::string("folder"));
    ASSERT_EQ(adaptor->perform(*request, "ls", __LINE__), ResultCode::kNoVerdict);
    // The option is handed to finishUsually and not to perform, so the filter is settled when the
    // answer is finished.
    auto realTime = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"isRealTime", pf::Value("1")}});
    ASSERT_EQ(adaptor->finishUsually(*request, StatusMap::ConflictReading::downloadOrPrint, realTime),
              ResultCode::kSuccess);
    EXPECT_EQ(log.named("DISABLE_OFFLINE").size(), 1u);
    // Its header was set to "0" and is still posted: a row goes out because its header is present,
    // whatever the value says.
    EXPECT_EQ(log.named("DISABLE_OFFLINE_MYFOLDER").size(), 1u);
    EXPECT_EQ(log.named("NOTIFICATION_OFFLINE_BRIEFCASE").size(), 1u);
}

// The sign-in shows its alert by the probe's result: a cancel shows none, a missing network
// its own, anything else the storage-server address alert.
TEST_F(TransportTest, TheProbeTellsACancelAndAMissingNetworkFromAnUnreachableServer) {
    // Ten seconds is far longer than the presser needs, so the probe ends by the cancel and not by
    // an answer.
    server->faults().add(delayRule("/Version", 10000));
    // The overlay's close button, pressed on the main thread while the probe waits.
    std::thread presser([&] {
        while (!server->faults().waiting()) std::this_thread::yield();
        // The press is posted only once the server holds the request, so it cannot come before the
        // probe. It takes effect because the main run loop is served while connect() waits.
        pf::RunLoop::main()->post([] { RequestWait::setCancelPressed(true); });
    });
    EXPECT_EQ(adaptor->connect(), ResultCode::kCancelled);
    presser.join();
    // The long delay is ended and its rule removed before new rules go in, so that each later
    // probe meets only its own fault.
    server->faults().interrupt();
    server->faults().clear();
    server->faults().resume();

    server->faults().add(statusRule("/Version", 500, "<Error/>"));
    EXPECT_EQ(adaptor->connect(), ResultCode::kServerUnreachable);
    server->faults().clear();
    // A 200 status alone does not make the server reachable; the body must be readable as well.
    server->faults().add(statusRule("/Version", 200, "not xml"));
    EXPECT_EQ(adaptor->connect(), ResultCode::kServerUnreachable);
    server->faults().clear();

    // Emptied so that the check two steps on proves that no request went out without a network.
    server->recorder().clear();
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    EXPECT_EQ(adaptor->connect(), ResultCode::kNoNetwork);
    EXPECT_TRUE(server->recorder().requests().empty());
    // The forced status is static and outlives the call, so it is put back. The last connect also
    // shows that neither the cancel nor the failures before it stick to the adaptor.
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
}

TEST_F(TransportTest, MainQueueWorkPostedByAnotherThreadRunsDuringARequest) {
    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    // Holds the answer back for 200 ms, the time in which the posted work has to run.
    server->faults().add(delayRule("/Version", 200));
    std::atomic<bool> ran{false};
    std::thread poster([&] {
        while (!server->faults().waiting()) std::this_thread::yield();
        // The lambda refers to a local variable, so it must have run before the test returns.
        pf::RunLoop::main()->post([&] { ran = true; });
    });
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
    // Nothing in this test runs the main loop after connect() returns, so the flag can only have
    // been set during the request.
    poster.join();
    EXPECT_TRUE(ran);
}

TEST_F(TransportTest, FailedRequestsAreLoggedInDebugModeWithoutSecrets) {
    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    config->isDebugMode = true;
    // Returns the request so that the caller can read its status; the result of perform is dropped
    // because these requests may fail.
    const auto run = [&](const std::string& path) {
        auto request = adaptor->storageRequest(path);
        adaptor->makeHeader(*request, std::string("folder"));
        (void)adaptor->perform(*request, "ls", __LINE__);
        return request;
    };
    // The folder must still be missing after the first two requests, so they have to come before
    // the 404 that creates it.
    const std::string logRoot = tmp() + "/do_not_delete_debugLog";
    (void)run("/LOG/2026/12/13");
    EXPECT_FALSE(pf::FileUtil::exists(logRoot));
    // A 409 on a PDF path is a failed request in debug mode, yet it must leave no log.
    server->faults().add(statusRule("/PDF/*", 409, "<Error/>"));
    (void)run("/PDF/FILE/a.pdf?pageno=2");
    EXPECT_FALSE(pf::FileUtil::exists(logRoot));

    auto request = run("/FOLDER/missing");
    ASSERT_EQ(request->responseStatusCode(), 404);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(logRoot)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Three requests were made, and only the 404 may have left a file.
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_THAT(name, ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{3}-"
                                              "[0-9a-f]{8}-ErrorCode-404.txt"));
    struct stat info {};
    ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
    // The mask strips the file type bits; what remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = *pf::FileUtil::readText(files[0].string());
    EXPECT_THAT(text, HasSubstr("url = http://127.0.0.1:"));
    EXPECT_THAT(text, HasSubstr("responseStatusCode = 404"));
    EXPECT_THAT(text, HasSubstr("NoSuchKey"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr(adaptor->getHTTPAuthorization())));
}

TEST(ServerPolicyHeadersTest, DefaultsAndTheOfflineFilter) {
    // The expected posts are written "notification=value" and compared in order, so a wrong order
    // fails as well.
    struct Case {
        std::string name;
        pf::StringMap headers;
        pf::Value::Dictionary option;
        bool pressButtonLogin;
        std::vector<std::string> posted;
    };
    const std::vector<Case> cases = {
        {"an empty answer posts nothing", {}, {}, false, {}},
        {"a missing offline-log header counts as 1", {{"X-Other", "1"}}, {}, false, {"NOTIFICATION_DISABLE_OFFLINELOG=1"}},
        {"but not for the connection check", {{"X-Other", "1"}}, {{"isConnect", pf::Value("1")}}, false, {}},
        {"offline rows dropped from ordinary answers",
         {{"x-xqs-disableOfflineLog", "0"}, {"X-Xqs-Disableoffline", "1"}, {"X-XQS-USECACHE-EXPIRE", "3"}},
         {},
         false,
         {"NOTIFICATION_DISABLE_OFFLINELOG=0"}},
        {"a sign-in by the button keeps them",
         {{"x-xqs-disableofflinelog", "0"}, {"X-XQS-DISABLEOFFLINE", "1"}, {"isLogin", "isLogin"}},
         {},
         true,
         {"DISABLE_OFFLINE=1", "NOTIFICATION_DISABLE_OFFLINELOG=0"}},
        {"an automatic sign-in does not",
         {{"x-xqs-disableofflinelog", "0"}, {"X-XQS-DISABLEOFFLINE", "1"}, {"isLogin", "isLogin"}},
         {},
         false,
         {"NOTIFICATION_DISABLE_OFFLINELOG=0"}},
        {"table order, whatever the answer's order",
         {{"x-xqs-notification", "1"}, {"x-xqs-disableofflinelog", "0"}, {"x-xqs-storage", "9"}},
         {},
         false,
         {"STORAGE_SIZE_CHANGE=9", "NOTIFICATION_DISABLE_OFFLINELOG=0", "NOTIFICATION_ENABLE_NOTIFICATION=1"}},
    };
    // Listens for every row of the table, so that an unexpected notification shows up in the
    // comparison and does not go unheard.
    std::vector<std::string> names;
    for (const auto& row : ServerPolicyHeaders::table()) names.emplace_back(row.notification);
    const auto postedBy = [&](const std::function<void()>& post) {
        // Each call gets a fresh log, so posts from an earlier case cannot leak into the next.
        test::NotificationLog log(names);
        post();
        std::vector<std::string> posted;
        for (const auto& note : log.posted()) {
            // Takes the first entry of userInfo, which suffices because these notifications carry
            // a single value; its key is not compared here.
            posted.push_back(note.name + "=" + note.userInfo.asDictionary()->begin()->second.toString());
        }
        return posted;
    };
    // Each case as the header dictionary and as the answer's own fields (the sign-in marker
    // given apart), which must post alike.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without options passes a null pointer, so the null path is covered too.
        auto option = c.option.empty() ? nullptr : std::make_shared<pf::Value::Dictionary>(c.option);
        EXPECT_EQ(postedBy([&] { ServerPolicyHeaders::postNotification(c.headers, option, c.pressButtonLogin, nullptr); }),
                  c.posted);
        pf::HttpHeaders fields;
        for (const auto& [name, value] : c.headers) {
            if (name != ServerPolicyHeaders::kIsLoginEntry) fields.add(name, value);
        }
        const bool isLogin = c.headers.contains(std::string(ServerPolicyHeaders::kIsLoginEntry));
        EXPECT_EQ(postedBy([&] {
                      ServerPolicyHeaders::postNotification(fields, option, c.pressButtonLogin, isLogin, nullptr);
                  }),
                  c.posted);
    }
    // Fields repeated in other cases count once, joined in order, as the dictionary joins them.
    pf::HttpHeaders repeated;
    // The offline-log header stands between the repeated ones, so joining cannot rely on them
    // being neighbours. Its presence also keeps the default of 1 from being posted.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"X-Xqs-Storage", "1/9"}, {"x-xqs-disableofflinelog", "0"}, {"x-xqs-storage", "2/9"}, {"X-XQS-STORAGE", "3"}}) {
        repeated.add(name, value);
    }
    const auto fromFields =
        postedBy([&] { ServerPolicyHeaders::postNotification(repeated, nullptr, false, false, nullptr); });
    EXPECT_EQ(fromFields, postedBy([&] {
                  ServerPolicyHeaders::postNotification(repeated.toStringMap(), nullptr, false, nullptr);
              }));
    EXPECT_EQ(fromFields,
              (std::vector<std::string>{"STORAGE_SIZE_CHANGE=1/9, 2/9, 3", "NOTIFICATION_DISABLE_OFFLINELOG=0"}));
    // Posted before anyone listens, so it must be lost and not delivered late. Of the two calls
    // after the observer is set up, the one for /CHATROOM posts nothing, which leaves exactly one.
    ServerPolicyHeaders::refreshAccessTime({{"X-Xqs-Access-Time", "t"}}, "/FOLDER/a", nullptr);
    test::NotificationLog access({std::string(ServerPolicyHeaders::kNotificationLastAccessTime)});
    ServerPolicyHeaders::refreshAccessTime({{"X-Xqs-Access-Time", "t"}}, "/FOLDER/a", nullptr);
    ServerPolicyHeaders::refreshAccessTime({{"X-Xqs-Access-Time", "t"}}, "/CHATROOM/r", nullptr);
    ASSERT_EQ(access.posted().size(), 1u);
    EXPECT_EQ(access.posted()[0].userInfo, pf::Value::dictionary({{"accessTime", "t"}}));
}

// An observer that takes in another answer while a row is delivered (a request made from its
// handler) gets that answer's value and sender, and the observers after it still get the
// first answer's.
TEST(ServerPolicyHeadersTest, AnAnswerTakenInFromAnObserverKeepsEachPostsValue) {
    const std::string name = "STORAGE_SIZE_CHANGE";
    const auto answer = [](const std::string& value) {
        pf::HttpHeaders fields;
        fields.add("X-Xqs-Storage", value);
        fields.add("x-xqs-disableOfflineLog", "0");
        return fields;
    };
    // Only the addresses of these two matter: they serve as the senders that record() tells apart.
    const int first = 0;
    const int second = 0;
    auto& center = pf::NotificationCenter::defaultCenter();
    std::vector<std::string> seen;
    const auto record = [&](const char* who, const pf::Notification& note) {
        seen.push_back(std::string(who) + ":" + note.userInfo.get("storage").toString() +
                       (note.object == &first ? "@first" : note.object == &second ? "@second" : "@?"));
    };
    bool nested = false;
    pf::ScopedObserver outer(center, center.addObserver(name, [&](const pf::Notification& note) {
        record("a", note);
        // Lets only the first delivery post again. Without it each nested post would start
        // another, without end.
        if (std::exchange(nested, true)) return;
        ServerPolicyHeaders::postNotification(answer("2/9"), nullptr, false, false, &second);
        record("a-after", note);
    }));
    // Registered after the outer observer and so expected to run after it, which is what lets the
    // test see the value left for later observers.
    pf::ScopedObserver later(center, center.addObserver(name, [&](const pf::Notification& note) { record("b", note); }));
    ServerPolicyHeaders::postNotification(answer("1/9"), nullptr, false, false, &first);
    // The first observer gets 1/9 and posts 2/9, which reaches both observers before that call
    // returns. Its own note must then still read 1/9, and the second observer gets 1/9 last.
    EXPECT_EQ(seen, (std::vector<std::string>{"a:1/9@first", "a:2/9@second", "b:2/9@second", "a-after:1/9@first",
                                              "b:1/9@first"}));
    // The nested flag is still set, so this is a plain delivery: it shows that nothing of the
    // earlier answers is left behind.
    seen.clear();
    ServerPolicyHeaders::postNotification(answer("3/9"), nullptr, false, false, &second);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:3/9@second", "b:3/9@second"}));
}

// Every row is found by its header in any case, and a name that differs from one in a single
// byte, or is a row's name cut short, is none of them.
TEST(ServerPolicyHeadersTest, EveryRowFoundWhateverItsCaseAndNoNameNearOne) {
    std::vector<std::string> names;
    for (const auto& row : ServerPolicyHeaders::table()) names.emplace_back(row.notification);
    // Without this option the offline rows would be filtered out and could not be found by their
    // headers.
    const auto keep = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"isRealTime", pf::Value("1")}});
    const auto postedFor = [&](const std::string& name) {
        test::NotificationLog log(names);
        pf::HttpHeaders fields;
        fields.add(name, "7");
        fields.add("x-xqs-disableOfflineLog", "0");  // present, so that it posts only itself
        ServerPolicyHeaders::postNotification(fields, keep, false, false, nullptr);
        std::vector<std::string> posted;
        for (const auto& note : log.posted()) posted.push_back(note.name);
        std::erase(posted, "NOTIFICATION_DISABLE_OFFLINELOG");
        return posted;
    };
    for (const auto& row : ServerPolicyHeaders::table()) {
        const std::string header(row.header);
        // postedFor removes this row's notification from its result, so the row could never be
        // seen to match.
        if (header == "x-xqs-disableOfflineLog") continue;
        SCOPED_TRACE(header);
        std::string upper = header;
        std::string lower = header;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const std::string& spelling : {header, upper, lower}) {
            EXPECT_EQ(postedFor(spelling), std::vector<std::string>{std::string(row.notification)});
        }
        std::string changed = header;
        // Changes the middle byte: x-xqs-storage has 13 characters, so index 6 turns it into
        // x-xqs-qtorage. A q becomes z instead, since writing q again would change nothing.
        changed[changed.size() / 2] = changed[changed.size() / 2] == 'q' ? 'z' : 'q';
        EXPECT_TRUE(postedFor(changed).empty());
        // Catches a lookup that accepts a mere prefix, such as x-xqs-storag.
        EXPECT_TRUE(postedFor(header.substr(0, header.size() - 1)).empty());
    }
}

TEST(FailedRequestLogTest, SecretHeadersAreRecognisedWhateverTheirCase) {
    // The spellings mix upper, lower and capitalised forms, so a comparison that minds case fails
    // on some of them.
    for (const char* name : {"authorization", "PROXY-AUTHORIZATION", "userpassword", "X-ZVN-PASSWORD",
                             "x-zvn-newpassword", "X-Xqs-Netprint-Password"}) {
        EXPECT_TRUE(FailedRequestLog::isSecretHeader(name)) << name;
    }
    // Shares its x-xqs- prefix with a secret header above, so the prefix alone must not make a
    // header secret.
    EXPECT_FALSE(FailedRequestLog::isSecretHeader("x-xqs-crid"));
    // Scheme, host, port and query are all cut off, leaving only the path.
    EXPECT_EQ(FailedRequestLog::serverPath("http://h:1/LOG/a?x=1"), "/LOG/a");
}

}  // namespace
}  // namespace qv
