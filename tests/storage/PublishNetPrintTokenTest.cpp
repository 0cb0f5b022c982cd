/*
 * Runs the publish, net print, job list and push token operations of StorageServiceLogic against a
 * scripted command service. The fixture installs the application's shared state (delegate,
 * configuration, hub and server address) before each test and removes it afterwards. A test
 * scripts an answer for a command, calls the operation, then compares the returned result, the
 * values handed back, the parameters sent and the alert on the screen. Reading the alert also
 * dismisses it, so it has to be read after each call that may show one.
 */
#include "app/RoomConnections.h"
#include "storage/files/NetPrintInfo.h"
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/KeyChainSave.h"
#include "support/SandboxTest.h"
#include "support/ScriptedCommandService.h"
#include "support/UiTest.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/ApplicationDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

using Command = CloudServiceCommand;
using Answer = qvtest::ScriptedCommandService::Answer;

constexpr const char* kNamespace = "http://s3.quorvane.local/doc/2006-03-01/";

class FacadeOperationsTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        // The base class goes first because the delegate below takes its window. The sandbox is a
        // member and exists before SetUp runs, so the user defaults are reloaded with it in place.
        ScreenTest::SetUp();
        pf::Localization::setTable({{"message_file_print_login_success", "registered"},
                                    {"message_can_not_login_print_for_sever_access_error", "print service down"}});
        pf::UserDefaults::standard().reload();
        delegate = std::make_shared<pf::ApplicationDelegate>();
        delegate->window = window;
        pf::Application::shared().setDelegate(delegate);
        commonAppDelegate::setConfig(AppConfig::create());
        RoomConnections::install();
        hub = CalendarDataManager::create();
        commonAppDelegate::setCalDataManger(hub);
        // The definition belongs to the hub, so the hub must be created before this line.
        commonAppDelegate::setConfigDefine(hub->configDefine);
        hub->storageConfig->useHttps = false;
        // The push token cases compare against this scheme, host and port; a change here must be
        // repeated there.
        hub->storageConfig->connectUrl.set("http://127.0.0.1:8080");
    }
    void TearDown() override {
        // The shared pointers to the hub and its configuration are cleared before the fixture
        // drops its own reference, and the base class is torn down last, in the reverse of SetUp.
        commonAppDelegate::setCalDataManger(nullptr);
        commonAppDelegate::setConfigDefine(nullptr);
        commonAppDelegate::setConfig(nullptr);
        commonAppDelegate::setSessionQueries({}, {});
        hub.reset();
        pf::Localization::clearTable();
        ScreenTest::TearDown();
    }
    // Returns "title / message" of the visible alert, or "(none)". It taps the first action to
    // close the alert, so a second call reports only what appeared since. An alert without a
    // message ends in " / ".
    std::string alertText() {
        driver.settle();
        auto alert = driver.visibleAlert();
        if (!alert) return "(none)";
        std::string text = alert->title() + " / " + alert->message();
        (void)driver.tapAlertAction(alert->actions().empty() ? "" : alert->actions().front()->title());
        return text;
    }

    // Members are destroyed in reverse order, so the scripted service goes first and the sandbox
    // outlives everything declared after it.
    pf::TemporarySandbox sandbox_;
    std::shared_ptr<pf::ApplicationDelegate> delegate;
    std::shared_ptr<CalendarDataManager> hub;
    qvtest::ScriptedCommandService service;
};

TEST_F(FacadeOperationsTest, PublishFillsTheCallersDictionary) {
    service.answer(Command::kPublish,
                   Answer{1, std::nullopt, {},
                          "<MakeUrlResult><valid-day>2026/12/20</valid-day><download-key>k1</download-key>"
                          "<download-password>0042</download-password></MakeUrlResult>"});
    // The entry already present shows that publishing adds to the caller's map and does not
    // replace it.
    pf::StringMap result{{"kept", "yes"}};
    EXPECT_EQ(StorageServiceLogic::publishFile("/MyFolder/a.pdf", 7, 3, 1, result), 1);
    // The period is not in the answer: it is the 7 passed in, stored as text. The password stays
    // text too, so "0042" keeps its leading zeros.
    EXPECT_EQ(result, (pf::StringMap{{"kept", "yes"}, {"validDay", "2026/12/20"}, {"downloadUrl", "k1"},
                                     {"downloadPassword", "0042"}, {"period", "7"}}));
    EXPECT_EQ(service.sent(Command::kPublish, "period"), "7");
    EXPECT_EQ(service.sent(Command::kPublish, "times"), "3");
    EXPECT_EQ(service.sent(Command::kPublish, "needPassword"), "1");
    EXPECT_EQ(alertText(), "(none)");

    service.answer(Command::kPublish, Answer{24, 24});
    // A failed publish must leave the map alone, not even adding the period.
    pf::StringMap untouched;
    EXPECT_EQ(StorageServiceLogic::publishFile("/MyFolder/a.pdf", 1, 1, 0, untouched), 24);
    EXPECT_TRUE(untouched.empty());
    EXPECT_EQ(alertText(), "FileCopyDestErrorMessage / ");
    service.answer(Command::kPublish, Answer{25, 25});
    EXPECT_EQ(StorageServiceLogic::publishFile("/MyFolder/a.pdf", 1, 1, 0, untouched), 25);
    EXPECT_EQ(alertText(), "(none)") << "the command layer has shown the server's message";
}

TEST_F(FacadeOperationsTest, NetPrintTellsHowItWent) {
    struct Case {
        const char* name;
        Answer answer;
        const char* alert;
    };
    // An explanation in outputMessage2 wins over the text chosen by the code, also when the
    // command failed, as with result 7. A failure with no output at all needs its own message,
    // because an empty code would otherwise translate to "registered". Results 4, 9 and 16 raise
    // no alert from this operation.
    const Case cases[] = {
        {"registered", Answer{1, std::nullopt, {{"outputMessage", "0"}}}, "word_netprint_result / registered"},
        {"refused with an explanation", Answer{1, std::nullopt, {{"outputMessage", "-1"}, {"outputMessage2", "closed"}}},
         "word_netprint_result / closed"},
        {"refused without one", Answer{1, std::nullopt, {{"outputMessage", "-1"}}},
         "word_netprint_result / print service down"},
        {"an unknown code", Answer{1, std::nullopt, {{"outputMessage", "-7"}}}, "word_netprint_result / Unknown type: -7"},
        {"a failure with the service's code", Answer{7, 7, {{"outputMessage", "-1"}, {"outputMessage2", "busy"}}},
         "word_netprint_result / busy"},
        {"a failure without an answer is never success", Answer{2, 2}, "word_netprint_result / message_netprint_failed"},
        {"no network", Answer{3, 1}, "Network Error / Can't connect to network."},
        {"copy in progress", Answer{23, 23}, "FileCopySourceErrorMessage / "},
        {"bad request", Answer{26, 26}, "message_error_bad_requst_400 / "},
        {"cancelled", Answer{4}, "(none)"},
        {"not found", Answer{9, 9}, "(none)"},
        {"device refused", Answer{16, 16}, "(none)"},
    };
    for (const Case& c : cases) {
        service.answer(Command::kNetPrint, c.answer);
        // The caller gets the answer's first number unchanged: the case without a network returns
        // 3, not 1. An answer of 1 stays 1 even when the print service refused the job, so only
        // the alert tells the user about the refusal.
        EXPECT_EQ(StorageServiceLogic::netPrint("uk1", "0042", "3"), c.answer.result) << c.name;
        EXPECT_EQ(alertText(), c.alert) << c.name;
    }
    // Every case passes the same arguments, so looking at the request after the loop is enough.
    EXPECT_EQ(service.sent(Command::kNetPrint, "password"), "0042");
    EXPECT_EQ(service.sent(Command::kNetPrint, "day"), "3");
}

TEST_F(FacadeOperationsTest, TheJobList) {
    const std::string ns = kNamespace;
    // The FileInfo elements count only in the server's namespace, which the list declares as its
    // default. The second job has no printID and must still be listed, with an empty text.
    service.answer(Command::kGet, Answer{1, std::nullopt, {},
                                         "<ListBucketResult xmlns=\"" + ns +
                                             "\"><FileInfo><Key>k1</Key><printID>P1</printID></FileInfo>"
                                             "<FileInfo><Key>k2</Key></FileInfo></ListBucketResult>"});
    std::vector<std::shared_ptr<NetPrintInfo>> jobs;
    EXPECT_EQ(StorageServiceLogic::getNetPrintInfo(jobs), 1);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0]->printID, "P1");
    EXPECT_EQ(jobs[1]->key, "k2");
    EXPECT_EQ(jobs[1]->printID, "");
    // The request is checked for presence before it is dereferenced.
    const auto get = service.last(Command::kGet);
    ASSERT_TRUE(get);
    // The job list travels as an ordinary get command, and this application type is what marks it
    // as the print list.
    EXPECT_EQ(get->applicationType, "menu_file_netprint");

    struct Case {
        const char* name;
        Answer answer;
        int64_t result;
        const char* alert;
    };
    // A fault text turns a transport success into 2 and becomes the alert's title, although its
    // element has no namespace. An empty fault is ignored and the body is read as a list without
    // jobs, giving 1. An absent or unreadable body gives 2 silently, and a refusal keeps its own
    // number, 27.
    const Case cases[] = {
        {"a fault from the print service", Answer{1, std::nullopt, {}, "<r><faultString>print down</faultString></r>"}, 2,
         "print down / "},
        {"an empty fault is no fault", Answer{1, std::nullopt, {}, "<r xmlns=\"" + ns + "\"><faultString/></r>"}, 1,
         "(none)"},
        {"no body", Answer{1}, 2, "(none)"},
        {"not XML", Answer{1, std::nullopt, {}, "jobs: none"}, 2, "(none)"},
        {"refused", Answer{27, 27}, 27, "(none)"},
    };
    for (const Case& c : cases) {
        service.answer(Command::kGet, c.answer);
        // A fresh list for each case, so that the emptiness check below cannot be affected by an
        // earlier one.
        std::vector<std::shared_ptr<NetPrintInfo>> none;
        EXPECT_EQ(StorageServiceLogic::getNetPrintInfo(none), c.result) << c.name;
        EXPECT_TRUE(none.empty()) << c.name;
        EXPECT_EQ(alertText(), c.alert) << c.name;
    }
}

TEST_F(FacadeOperationsTest, PushTokens) {
    EXPECT_EQ(StorageServiceLogic::registerToken(""), 0);
    EXPECT_EQ(StorageServiceLogic::deleteToken(""), 0);
    EXPECT_EQ(StorageServiceLogic::deleteTokenFromXMLFile(pf::Value()), 0);
    EXPECT_EQ(StorageServiceLogic::deleteTokenFromXMLFile(pf::Value(pf::Value::Dictionary{})), 0);
    // The count covers the whole test, so this check has to stand before the first token that is
    // really sent.
    EXPECT_EQ(service.count(), 0u) << "nothing sent for empty input";

    EXPECT_EQ(StorageServiceLogic::registerToken("tok"), 1);
    // The token travels in the command's account, not among its named parameters.
    EXPECT_EQ(service.accountOf(Command::kRegToken), "tok");

    struct Case {
        const char* name;
        const char* url;
        bool sent;
    };
    // Each refused address differs from the configured one in a single part, host, port or scheme,
    // so each part is shown to be compared on its own.
    const Case cases[] = {
        {"the configured server", "http://127.0.0.1:8080/UNTOKENREGIST/iPhone/tok", true},
        {"another host", "http://203.0.113.9:8080/UNTOKENREGIST/iPhone/tok", false},
        {"another port", "http://127.0.0.1:8081/UNTOKENREGIST/iPhone/tok", false},
        {"another scheme", "https://127.0.0.1:8080/UNTOKENREGIST/iPhone/tok", false},
        {"no address", "", false},
    };
    for (const Case& c : cases) {
        pf::Value removal;
        // The case without an address leaves the entry out altogether instead of storing an empty
        // text.
        if (*c.url) removal.set("Url", c.url);
        removal.set("Authorization", "old-session");
        // The removal is stored first so that the check below can see whether the call deleted it.
        // After a sent request the entry is expected to be still there.
        KeyChainSave::saveKey(std::string(KeyChainSave::kPushUnregistInfoKey), removal);
        // Earlier cases may have sent something, so only the growth of the count tells about this
        // one.
        const size_t before = service.count();
        (void)StorageServiceLogic::deleteTokenFromXMLFile(removal);
        EXPECT_EQ(service.count() > before, c.sent) << c.name;
        EXPECT_EQ(KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey)).has_value(), c.sent)
            << c.name << ": an entry for another server is deleted unsent";
    }
    // Only the first case sent a request, so this reads that one. Both values come from the stored
    // removal, including the session it was saved with.
    EXPECT_EQ(service.sent(Command::kDeleteToken, "Url"), "http://127.0.0.1:8080/UNTOKENREGIST/iPhone/tok");
    EXPECT_EQ(service.sent(Command::kDeleteToken, "Authorization"), "old-session");
}

}  // namespace
}  // namespace qv
