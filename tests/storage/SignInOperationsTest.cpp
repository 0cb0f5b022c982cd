/*
 * Runs sign-in, password change and sign-out through StorageServiceLogic against scripted command
 * answers, then checks the commands sent, the account record, the last error code and the
 * notifications posted. A sign-in is a connect command followed by a login command, and a connect
 * answer of 2, 3 or 4 ends it before the login. An accepted login copies the answer into the
 * record, saves it and posts kLoginEnd, while a refused one leaves the sign-in time alone and
 * posts nothing. The last error code and the share folder ids outlive a single call, so the tests
 * set them up before the call they check.
 */
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "AccountSandboxTest.h"
#include "support/ScriptedCommandService.h"

#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <vector>

namespace qv {
namespace {

using Command = CloudServiceCommand;
using Answer = qvtest::ScriptedCommandService::Answer;

// The record starts with white space around the company code, user name and password, so a test
// can tell which values are trimmed before sending. The object of each kLoginEnd notification is
// kept in objects, whose size therefore gives the number of posts.
class SignInOperationsTest : public test::AccountSandboxTest {
protected:
    void SetUp() override {
        AccountSandboxTest::SetUp();
        record->companyCode.set(" acme\t");
        record->userName.set("ann\n");
        record->userPass.set(" secret1 ");
        loginEnds = pf::ScopedObserver(pf::NotificationCenter::defaultCenter(),
                                       pf::NotificationCenter::defaultCenter().addObserver(
                                           std::string(StorageServiceLogic::kLoginEnd),
                                           [this](const pf::Notification& note) { objects.push_back(note.object); }));
    }
    void TearDown() override {
        // The observer's callback captures this fixture, so it is removed before the base class
        // takes the account environment down.
        loginEnds.reset();
        AccountSandboxTest::TearDown();
    }

    qvtest::ScriptedCommandService service;
    pf::ScopedObserver loginEnds;
    std::vector<const void*> objects;
};

TEST_F(SignInOperationsTest, ASignInStoresTheAnswerAndPostsOnce) {
    // The answer carries result 1 and no error code, followed by the named values that the sign-in
    // copies into the record.
    service.answer(Command::kLogin, Answer{1, std::nullopt,
                                          {{"Information", "Hello"}, {"SpaceSize", "100"}, {"UsedSpaceSize", "7"},
                                           {"UserName", "Ann A."}, {"UserKey", "uk1"}, {"KigyoID", "K100"},
                                           {"Authorization", "a:b:c:d"}}});
    EXPECT_EQ(StorageServiceLogic::commonLogin(false), 1);
    EXPECT_EQ(service.types(), (std::vector<int64_t>{Command::kConnect, Command::kLogin}));
    EXPECT_EQ(service.modes, (std::vector<int64_t>{1, 1}));
    const auto login = service.last(Command::kLogin);
    // Company code and user name are trimmed for sending, and the trimmed forms also replace the
    // stored ones, as the record checks below show. The password keeps its spaces, since they may
    // be part of it.
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*login, "companyCode"), "acme");
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*login, "userName"), "ann");
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*login, "userPass"), " secret1 ") << "the password as stored";
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*login, "deviceID"), std::nullopt) << "an empty ID sends nothing";
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*login, "isAutoLogin"), "0");

    // A single entry means one post, and its object is the account record itself.
    EXPECT_EQ(objects, (std::vector<const void*>{record.get()}));
    EXPECT_EQ(record->companyCode.get(), "acme");
    EXPECT_EQ(record->userName.get(), "ann");
    EXPECT_EQ(record->fullName.get(), "Ann A.");
    EXPECT_EQ(record->kigyoID.get(), "K100");
    EXPECT_EQ(record->authorization.get(), "a:b:c:d");
    EXPECT_NE(record->lastLoginTime.get().find(" GMT"), std::string::npos) << record->lastLoginTime.get();
    // A second ConfigInfo is loaded so that the user key is checked as saved, not as held in
    // memory by the record.
    ConfigInfo reloaded(*config);
    reloaded.load();
    EXPECT_EQ(reloaded.userKey.get(), "uk1") << "the record was saved";
}

// A connect failure changes the return value but not the last error code, whereas a refused login
// sets both. The value 77, put there before each case, makes the two outcomes distinguishable.
TEST_F(SignInOperationsTest, ConnectFailuresAndRefusals) {
    struct Case {
        const char* name;
        int64_t connect;
        Answer login;
        int64_t result;
        int64_t lastError;  // before: 77
        size_t commandsRun;
    };
    // Connect answers 3 and 4 are returned as they are, but 2 is turned into 13. A login refused
    // with 21 and no error code returns 21 and records 13 as the last error. The final number is 1
    // when only connect ran and 2 when the login followed.
    const Case cases[] = {
        {"network down: 3, no sign-in, last error kept", 3, {}, 3, 77, 1},
        {"cancelled while connecting passes through", 4, {}, 4, 77, 1},
        {"version probe failed: 13", 2, {}, 13, 77, 1},
        {"refused with an error code", 1, Answer{16, 16}, 16, 16, 2},
        {"refused without an error: 13 as the cause", 1, Answer{21}, 21, 13, 2},
        {"transport failure", 1, Answer{2, 2}, 2, 2, 2},
    };
    for (const Case& c : cases) {
        qvtest::ScriptedCommandService scripted;
        // A failing password change is the means of setting the last error to 77. It has to be
        // repeated in each round because the login refusals overwrite the value.
        scripted.answer(Command::kChangePassword, Answer{77, 77});
        (void)StorageServiceLogic::commonChangePassword(false);  // leaves 77 as the last error
        // The password change has put commands of its own in the list, which would spoil the count
        // checked below.
        scripted.commands.clear();
        scripted.answer(Command::kConnect, Answer{c.connect});
        scripted.answer(Command::kLogin, c.login);
        record->lastLoginTime.set("before");
        EXPECT_EQ(StorageServiceLogic::commonLogin(true), c.result) << c.name;
        EXPECT_EQ(StorageServiceLogic::getLastErrorCode(), c.lastError) << c.name;
        EXPECT_EQ(scripted.commands.size(), c.commandsRun) << c.name;
        EXPECT_EQ(record->lastLoginTime.get(), "before") << c.name;
    }
    EXPECT_TRUE(objects.empty());
}

// With isAlreadyLogin set to 1 the call still returns 1, but the rest of the answer is ignored:
// the name "x" is not stored, the sign-in time stays and no notification is posted.
TEST_F(SignInOperationsTest, AnAlreadySignedInServiceChangesNothing) {
    service.answer(Command::kLogin, Answer{1, std::nullopt, {{"isAlreadyLogin", "1"}, {"UserName", "x"}}});
    record->lastLoginTime.set("earlier");
    EXPECT_EQ(StorageServiceLogic::commonLogin(false), 1);
    EXPECT_EQ(record->lastLoginTime.get(), "earlier");
    EXPECT_EQ(record->fullName.get(), "");
    EXPECT_TRUE(objects.empty());
}

TEST_F(SignInOperationsTest, ABlankCompanyCodeIsSentUnchanged) {
    // Trimming three spaces would leave an empty code, so this value is the exception to the
    // trimming and goes out as stored.
    record->companyCode.set("   ");
    record->deviceID.set("dc03ABC");
    EXPECT_EQ(StorageServiceLogic::commonLogin(false), 1);
    const auto login = service.last(Command::kLogin);
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*login, "companyCode"), "   ");
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*login, "deviceID"), "dc03ABC");
}

// The first sign-in comes before an id is set, so the second one is a repeat by the same account
// and must keep F1. Changing the user name to ben makes the third a switch of account, which
// empties the map; signing out empties it as well.
TEST_F(SignInOperationsTest, OneAccountsShareFolderIdsNeverReachTheNext) {
    EXPECT_EQ(StorageServiceLogic::commonLogin(false), 1);
    ShareFolderMaps::setID("F1", "/Team");
    EXPECT_EQ(StorageServiceLogic::commonLogin(false), 1);
    EXPECT_EQ(ShareFolderMaps::aclFolderMap().size(), 1u) << "the same account keeps its ids";
    record->userName.set("ben");
    EXPECT_EQ(StorageServiceLogic::commonLogin(false), 1);
    EXPECT_TRUE(ShareFolderMaps::aclFolderMap().empty()) << "another account starts without them";
    ShareFolderMaps::setID("F2", "/Other");
    (void)StorageServiceLogic::commonLogout();
    EXPECT_TRUE(ShareFolderMaps::aclFolderMap().empty());
}

// Unlike a sign-in, a password change trims nothing: the company code goes out with its leading
// space and tab. The refusal code 31 is both returned and kept as the last error.
TEST_F(SignInOperationsTest, PasswordChangeSendsTheRecordAsStored) {
    config->currentServerVersion.set("2.0,2.2");
    record->oldPass.set(" old ");
    record->theNewPass.set("new1");
    service.answer(Command::kChangePassword, Answer{31, 31});
    EXPECT_EQ(StorageServiceLogic::commonChangePassword(true), 31);
    EXPECT_EQ(StorageServiceLogic::getLastErrorCode(), 31);
    const auto change = service.last(Command::kChangePassword);
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*change, "currentServerVersion"), "2.0,2.2");
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*change, "companyCode"), " acme\t");
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*change, "oldPass"), " old ");
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*change, "theNewPass"), "new1");
    EXPECT_EQ(qvtest::ScriptedCommandService::option(*change, "isLoginSuccess"), "1");
}

}  // namespace
}  // namespace qv
