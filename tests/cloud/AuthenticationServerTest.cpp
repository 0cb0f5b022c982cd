/*
 * Drives sign-in, reconnecting and password changes through the client adaptor against the server
 * emulator. The answers come from the emulator's own accounts or from fault rules, which replace
 * the answer for a path; a rule with one use left is spent by the next matching request. A test
 * reads the outcome from the returned code, the adaptor's detail error and the posted
 * notifications, and the request recorder shows what was sent. A notification log only sees what
 * is posted after its creation, so its place in a test matters.
 */
#include "CloudServiceSDK/CloudService/AuthenticationServer.h"
#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/CloudServiceError.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ProtocolSecrets.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/StatusMap.h"
#include "CloudServiceSDK/CloudService/httpHeaderInfo.h"
#include "ClientEmulatorTest.h"
#include "NotificationLog.h"
#include "platform/foundation/FileUtil.h"
#include "platform/time/RunLoop.h"
#include "server/FaultInjector.h"
#include "server/RequestRecorder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qv {
namespace {

constexpr const char* kUserDisabled = "NotificationUserDisabled";

class AuthenticationServerTest : public test::ClientEmulatorTest {
protected:
    // The passwords and the server version travel in the option dictionary, and the dictionary
    // argument is there only because the call needs one. The version decides which style of
    // request is sent.
    int64_t changePassword(const std::string& oldPass, const std::string& newPass, const std::string& version) {
        pf::Value::Dictionary unused;
        auto option = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{
            {"currentServerVersion", pf::Value(version)}, {"oldPass", pf::Value(oldPass)}, {"theNewPass", pf::Value(newPass)}});
        return adaptor->changePassword("", unused, option);
    }

    // Counts over the whole test, because the recorder is not cleared here. Only the start of the
    // target is compared, not the method.
    int requestsTo(const std::string& prefix) const {
        int count = 0;
        for (const auto& request : server->recorder().requests()) count += request.target.starts_with(prefix) ? 1 : 0;
        return count;
    }
};

TEST_F(AuthenticationServerTest, SignInFillsTheAccountAndTheInformation) {
    test::NotificationLog log({"STORAGE_SIZE_CHANGE", "DISABLE_CALENDAR"});
    pf::Value::Dictionary information;
    // Calls login() directly instead of the signIn() helper, because the test needs the
    // information dictionary that the call fills.
    ASSERT_EQ(adaptor->login("", information, signInOptions("ann", "secret1")), ResultCode::kSuccess);
    const auto account = adaptor->headerInfo()->acountInfo();
    EXPECT_TRUE(account->validateCheck());
    EXPECT_EQ(account->KigyoID, "K100");
    EXPECT_EQ(account->UserName, "Ann");
    EXPECT_EQ(account->UserId, "ann");
    EXPECT_EQ(adaptor->headerInfo()->theNewDeviceId.get(), test::kTestDevice);
    EXPECT_EQ(information.size(), 21u);
    EXPECT_EQ(information["Authorization"].toString(), account->authorization());
    EXPECT_EQ(information["IpPbxKeepAlive"].toString(), "");
    EXPECT_EQ(log.named("DISABLE_CALENDAR").size(), 1u);
    // The sign-in's headers: the application credential, never the common storage headers.
    const auto requests = server->recorder().requests();
    ASSERT_FALSE(requests.empty());
    // The sign-in is the first request recorded, and other requests may follow it.
    const auto& sent = requests.front();
    const auto header = [&](const std::string& name) {
        for (const auto& [key, value] : sent.headers) {
            if (key == name) return value;
        }
        return std::string("<none>");
    };
    EXPECT_EQ(header("Authorization"), "XQS " + ProtocolSecrets::applicationCredential());
    EXPECT_EQ(header("KigyoCode"), "acme");
    EXPECT_EQ(header("x-xqs-app-type"), "<none>");
    EXPECT_EQ(header("x-xqs-crid"), "<none>");
}

TEST_F(AuthenticationServerTest, EveryRefusalGivesItsResultAndNotification) {
    struct Case {
        std::string name;
        std::string user, password, device;
        int64_t result;
        std::string userDisabledKey;  // "" when "NotificationUserDisabled" must not be posted
    };
    const std::vector<Case> cases = {
        {"empty user name (PE001)", "", "x", test::kTestDevice, ResultCode::kInvalidArgument, ""},
        {"wrong password (PE005)", "ann", "wrong", test::kTestDevice, ResultCode::kUnauthorized,
         std::string(StatusMap::kKeyDeviceValidationFailed)},
        {"forbidden (PE006)", "fay", "pw", test::kTestDevice, ResultCode::kForbidden,
         std::string(StatusMap::kKeyUserForbidden)},
        {"expired (PE007)", "eve", "oldpass", test::kTestDevice, ResultCode::kPasswordExpired, ""},
        // The status map posts for these two; the sign-in's own reading then gives 27.
        {"device not authorized", "ann", "secret1", "dc03OTHER", ResultCode::kRefusedWithoutCode,
         std::string(StatusMap::kKeyDeviceValidationFailed)},
        {"suspended", "sue", "pw", test::kTestDevice, ResultCode::kRefusedWithoutCode,
         std::string(StatusMap::kKeyUserForbidden)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case, so a notification from an earlier refusal cannot be counted for
        // this one.
        test::NotificationLog log({kUserDisabled});
        EXPECT_EQ(signIn(c.user, c.password, c.device), c.result);
        const auto posted = log.posted();
        if (c.userDisabledKey.empty()) {
            EXPECT_TRUE(posted.empty());
        } else {
            ASSERT_EQ(posted.size(), 1u);
            // Exactly one notification, whose only entry is the expected key with the value "1".
            EXPECT_EQ(posted[0].userInfo, pf::Value::dictionary({{c.userDisabledKey, pf::Value("1")}}));
        }
    }
    // The expired account keeps its authorization parts for the password change.
    EXPECT_TRUE(adaptor->headerInfo()->acountInfo()->validateCheck());

    // A 401 with no body has no code to read, so the result is the one for refusals without a code
    // and no notification is posted.
    qvserver::FaultRule emptyRefusal;
    emptyRefusal.pathPattern = "/Storage9/TEVPrivateStorage/account/*";
    emptyRefusal.status = 401;
    server->faults().add(emptyRefusal);
    test::NotificationLog log({kUserDisabled});
    EXPECT_EQ(signIn(), ResultCode::kRefusedWithoutCode);
    EXPECT_TRUE(log.posted().empty());
}

TEST_F(AuthenticationServerTest, AnIncompleteAccountIsRefusedWithItsDetail) {
    qvserver::FaultRule rule;
    rule.pathPattern = "/Storage9/TEVPrivateStorage/account/*";
    rule.status = 200;
    // Only VarID is empty. One missing part is enough to refuse the account, even with status 200.
    rule.body = "<AccountInformationResult><TevID>T</TevID><VarID></VarID><KigyoID>K</KigyoID><UserKey>U</UserKey>"
                "</AccountInformationResult>";
    rule.remaining = 1;
    server->faults().add(rule);
    EXPECT_EQ(signIn(), ResultCode::kFailed);
    EXPECT_TRUE(CloudServiceError::is(adaptor->storageDetailErr(), CloudServiceError::kBadAccountAnswer));
    EXPECT_EQ(adaptor->headerInfo()->acountInfo()->TevID, "T");  // what was parsed stays
    rule.body = "not xml";
    server->faults().add(rule);
    // Cleared so that the check below cannot pass on the detail left by the first failure.
    adaptor->setStorageDetailErr(std::nullopt);
    EXPECT_EQ(signIn(), ResultCode::kFailed);
    EXPECT_TRUE(CloudServiceError::is(adaptor->storageDetailErr(), CloudServiceError::kBadAccountAnswer));
}

TEST_F(AuthenticationServerTest, AnAccountWhosePartsHoldLineEndsIsNeverTaken) {
    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    // Kept for comparison: after each refused answer the adaptor must still hold exactly this
    // authorization.
    const auto signedIn = adaptor->headerInfo()->acountInfo();
    qvserver::FaultRule rule;
    rule.pathPattern = "/Storage9/TEVPrivateStorage/account/*";
    rule.remaining = 1;
    // The two references stand for carriage return and line feed. Once parsed, TevID would hold a
    // line break, and in a request header the rest of it would become a header line of its own.
    const std::string parts = "<TevID>T&#13;&#10;X-Injected: 1</TevID><VarID>V</VarID><KigyoID>K</KigyoID><UserKey>U</UserKey>";
    // A sign-in answer, and a password-expired refusal whose parts the password change would send.
    for (const auto& [status, body] : {std::pair{200, "<AccountInformationResult>" + parts + "</AccountInformationResult>"},
                                       std::pair{403, "<AccountInformationResult><Code>PE007</Code>" + parts +
                                                          "</AccountInformationResult>"}}) {
        rule.status = status;
        rule.body = body;
        server->faults().add(rule);
        adaptor->setStorageDetailErr(std::nullopt);
        // Both answers end as failed. The second carries PE007, which otherwise gives the
        // password-expired result and keeps its parts, so the check on the parts takes precedence
        // over the code.
        EXPECT_EQ(signIn(), ResultCode::kFailed) << status;
        EXPECT_TRUE(CloudServiceError::is(adaptor->storageDetailErr(), CloudServiceError::kBadAccountAnswer)) << status;
        EXPECT_EQ(adaptor->headerInfo()->acountInfo()->authorization(), signedIn->authorization()) << status;
    }
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);  // later requests still carry the account
}

TEST_F(AuthenticationServerTest, SignInOfAnotherAccountForgetsTheFolderMaps) {
    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    ShareFolderMaps::setID("0123", "/Team");
    // The same user signs in again and the map stays. Only the change to another user below
    // empties it.
    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    EXPECT_FALSE(ShareFolderMaps::aclFolderMap().empty());
    ASSERT_EQ(signIn("ben", "secret2"), ResultCode::kSuccess);
    EXPECT_TRUE(ShareFolderMaps::aclFolderMap().empty());
}

TEST_F(AuthenticationServerTest, BothPasswordChangeStyles) {
    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    // Version 2.2.1 sends the change as PUT, and version 2.1 further down sends it as GET.
    EXPECT_EQ(changePassword("secret1", "secret9", "2.2.1"), ResultCode::kSuccess);
    EXPECT_EQ(server->recorder().requests().back().method, "PUT");
    // Signing in with the new password proves that the server took the change, and the next change
    // starts from there.
    EXPECT_EQ(signIn("ann", "secret9"), ResultCode::kSuccess);
    EXPECT_EQ(changePassword("secret9", "secret8", "2.1"), ResultCode::kSuccess);
    EXPECT_EQ(server->recorder().requests().back().method, "GET");
    EXPECT_EQ(signIn("ann", "secret8"), ResultCode::kSuccess);

    // "secret9" was the password before the current one, so it is refused as reused. None of these
    // refusals changes anything: "secret8" stays the valid old password through to the last call.
    EXPECT_EQ(changePassword("secret8", "secret9", "2.2"), ResultCode::kPasswordReused);
    EXPECT_EQ(changePassword("wrong", "secret7", "2.2"), ResultCode::kNotFound);
    EXPECT_EQ(changePassword("secret8", "ab", "2.2"), ResultCode::kInvalidArgument);
    // An XML answer is a refusal of the new password, whatever the status.
    EXPECT_EQ(changePassword("secret8", "", "2.2"), ResultCode::kPasswordRefused);
    EXPECT_TRUE(CloudServiceError::is(adaptor->storageDetailErr(), CloudServiceError::kPasswordRefused));
    EXPECT_EQ(CloudAppHooks::lastRecordedAlert().first, "title_password_change_Error");
}

TEST_F(AuthenticationServerTest, ARefusedPasswordChangeSignsOutALittleLater) {
    ASSERT_EQ(signIn("fay", "pw"), ResultCode::kForbidden);
    // The refusal for an expired password still delivers the account's parts, and the password
    // change needs them.
    ASSERT_EQ(signIn("eve", "oldpass"), ResultCode::kPasswordExpired);
    qvserver::FaultRule rule;
    rule.pathPattern = "/Storage9/TEVPrivateStorage/changepassword/*";
    rule.status = 403;
    rule.body = "<Error><Code>PE006</Code></Error>";
    server->faults().add(rule);
    // Created after both sign-ins, because the refusal of "fay" posts this same notification and
    // would be counted here.
    test::NotificationLog log({kUserDisabled});
    EXPECT_EQ(changePassword("oldpass", "newpass1", "2.2"), ResultCode::kForbidden);
    // Nothing is posted by the time the call returns. The notification comes from the run loop,
    // which therefore has to turn below, for at most 5 seconds.
    EXPECT_TRUE(log.posted().empty());
    pf::RunLoop::current()->runUntil([&] { return !log.posted().empty(); }, 5);
    ASSERT_EQ(log.posted().size(), 1u);
    EXPECT_EQ(log.posted()[0].userInfo, pf::Value::dictionary({{"KeyUserForbidden", "1"}}));
}

TEST_F(AuthenticationServerTest, TheNoticeIsFetchedWhenItsNumberChanges) {
    test::NotificationLog log({std::string(RestStorageServiceAdaptor::kNotificationNotificationChanged)});
    ASSERT_EQ(signIn(), ResultCode::kSuccess);
    // No number is stored before the first sign-in, so the notice is fetched and announced once.
    ASSERT_EQ(log.posted().size(), 1u);
    EXPECT_EQ(log.posted()[0].userInfo, pf::Value::dictionary({{"Information", "Server maintenance tonight"}}));
    // The number of the last fetched notice is kept as text in this file, and the tests below
    // change the file to steer the next fetch.
    const std::string numberFile = Path::fullPathOfTempFile("info_ver", Path::keepCategory("info"));
    EXPECT_EQ(pf::FileUtil::readText(numberFile), "7");
    EXPECT_EQ(requestsTo("/Storage9/TEVPrivateStorage/information/"), 1);

    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
    // The answer carries the same number 7 as the file, so there is no second request and no
    // second notification.
    EXPECT_EQ(requestsTo("/Storage9/TEVPrivateStorage/information/"), 1);
    EXPECT_EQ(log.posted().size(), 1u);

    // A failed fetch leaves the stored number alone, so a later answer tries again.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(numberFile, std::string("6")));
    qvserver::FaultRule rule;
    rule.pathPattern = "/Storage9/TEVPrivateStorage/information/*";
    rule.status = 500;
    rule.remaining = 1;
    server->faults().add(rule);
    // The failed fetch of the notice does not make connect() fail.
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
    EXPECT_EQ(pf::FileUtil::readText(numberFile), "6");
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
    EXPECT_EQ(pf::FileUtil::readText(numberFile), "7");
    // One from the sign-in and one from the repeated fetch; the failed one posted nothing.
    EXPECT_EQ(log.posted().size(), 2u);

    // A number file removed behind the adaptor's back is noticed on the next answer: the notice is fetched again.
    ASSERT_TRUE(pf::FileUtil::remove(numberFile));
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
    EXPECT_EQ(pf::FileUtil::readText(numberFile), "7");
    EXPECT_EQ(log.posted().size(), 3u);
}

TEST_F(AuthenticationServerTest, TheSecretsFileIsOwnerOnly) {
    ASSERT_FALSE(ProtocolSecrets::applicationCredential().empty());
    // The word struct is needed here, because stat is also the name of the function called below.
    struct stat info {};
    ASSERT_EQ(::stat(ProtocolSecrets::settingsPath().c_str(), &info), 0);
    // The mask leaves only the permission bits, since st_mode also holds the file type. 0600 means
    // reading and writing for the owner and nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ProtocolSecrets::passwordChangeIV().size(), 16u);
}

}  // namespace
}  // namespace qv
