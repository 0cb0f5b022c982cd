/*
 * Signs in to an emulated server and sends file, lock, publishing and push token requests through
 * the adaptor, checking the result codes that come back. In these tests 1 is success, 5 a conflict
 * and 9 a target that is already gone. The steps within a test build on each other's state on the
 * server, so their order matters. Faults added to the server and its record of requests cover what
 * the result codes alone cannot show.
 */
#include "ClientEmulatorTest.h"
#include "CloudServiceSDK/CloudService/PublishingRequests.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/NotificationCenter.h"
#include "server/FaultInjector.h"
#include "server/RequestRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

// Gives a dictionary even for options({}), which is not the same as the null that some calls below
// pass for no options.
CommandOptions options(pf::Value::Dictionary values) { return std::make_shared<pf::Value::Dictionary>(std::move(values)); }

class FileOperationRequestsTest : public test::ClientEmulatorTest {
protected:
    // The base class is set up before signIn() is called. A failed assertion here keeps the test
    // body from running, so the tests can rely on a signed-in adaptor.
    void SetUp() override {
        ClientEmulatorTest::SetUp();
        ASSERT_EQ(signIn(), 1);
    }

    // A new file in My Folder, sent whole from memory.
    int64_t put(const std::string& remote, const std::string& text) {
        // The local path is empty because the content travels in the command itself. The outcome
        // is read from commandRes once putByMemory() has returned.
        auto command = CommandFactory::makePutCommand("", remote, std::make_shared<pf::Bytes>(text.begin(), text.end()));
        command->applicationType = "file";
        command->postOrPut = 1;
        UploadOperation::putByMemory(*adaptor, *command);
        return command->commandRes;
    }

    // A failed listing marks the test as failed but does not stop it; the caller then gets the
    // names of whatever records were filled in.
    std::vector<std::string> names(const std::string& folder) {
        FileInfoList records;
        EXPECT_EQ(adaptor->ls(folder, records, nullptr), 1);
        std::vector<std::string> out;
        for (const auto& record : records) out.push_back(fileInformation::textOf(record->displayName));
        return out;
    }
};

// The destination comes first and the source second in cp() and mv(). The file is copied from Memo
// to Photos, then the original is moved to Recorder as b.txt, which is why the later steps address
// Photos/a.txt and Recorder/b.txt. The second rm() of the same file gives 9 because the first one
// removed it.
TEST_F(FileOperationRequestsTest, CopyMoveRenameDeleteAndTheirRefusals) {
    ASSERT_EQ(put("/FILE/Memo/a.txt", "alpha"), 1);
    EXPECT_EQ(adaptor->cp("/FOLDER/Photos", "/FILE/Memo/a.txt", "file", false, 0, false, options({})), 1);
    EXPECT_EQ(adaptor->cp("/FOLDER/Photos", "/FILE/Memo/a.txt", "file", false, 0, false, options({})), 5)
        << "a copy onto an existing name";
    EXPECT_EQ(adaptor->cp("/FOLDER/Photos", "/FILE/Memo/a.txt", "file", false, 0, true, options({})), 1)
        << "overwriting";
    EXPECT_EQ(adaptor->mv("/FILE/Recorder/b.txt", "/FILE/Memo/a.txt", "file", false, options({})), 1);
    EXPECT_EQ(names("/FOLDER/Recorder"), (std::vector<std::string>{"b.txt"}));
    EXPECT_EQ(adaptor->change("/FOLDER/Notes", "/FOLDER/Memo", "folder", false, options({})), 1);
    EXPECT_EQ(adaptor->update("/FILE/Recorder/b.txt", "file", true, options({{"dateType", "1"}})), 1);
    EXPECT_EQ(adaptor->chmod("/FILE/Photos/a.txt", "file", false, 1), 1);
    EXPECT_EQ(adaptor->rm("/FILE/Photos/a.txt", "file", nullptr), 1);
    EXPECT_EQ(adaptor->rm("/FILE/Photos/a.txt", "file", nullptr), 9);

    // The file b.txt still exists at this point, so the conflict comes from the injected answer to
    // DELETE and not from the state of the server.
    qvserver::FaultRule busy;
    busy.method = "DELETE";
    busy.status = 409;
    busy.body = "<Error><Code>SomethingElse</Code></Error>";
    server->faults().add(busy);
    EXPECT_EQ(adaptor->rm("/FILE/Recorder/b.txt", "file", nullptr), 5) << "an unknown 409 code is no success";
}

TEST_F(FileOperationRequestsTest, ALockHeldByAnotherUserIsAConflictWithItsAnswer) {
    ASSERT_EQ(put("/SHAREFILE/Team/shared.txt", "x"), 1);
    FileInfoList team;
    ASSERT_EQ(adaptor->ls("/SHAREFOLDER/Team", team, nullptr), 1);
    // A listing can hold folders as well as files, so the first file is searched for, and the
    // iterator is checked before it is used.
    const auto file = std::find_if(team.begin(), team.end(), [](const auto& r) { return r->isFile(); });
    ASSERT_NE(file, team.end());
    // Cuts the leading "/SHAREFILE" off the listed path so that the rest can follow
    // "/LOCKSHAREFILE": "/SHAREFILE/Team/x" would leave "/Team/x".
    const std::string key = fileInformation::textOf((*file)->uk).substr(std::string("/SHAREFILE").size());

    // Taking a lock is an upload with an empty body, marked by kLockUpload and the lock options.
    // Both calls below send the same path and options and differ only in the adaptor, so the
    // second outcome depends on who already holds the lock.
    auto lock = [&](const std::shared_ptr<RestStorageServiceAdaptor>& who) {
        auto command = CommandFactory::makePutCommand("", "/LOCKSHAREFILE" + key, std::make_shared<pf::Bytes>());
        command->userInfo = UploadOperation::kLockUpload;
        command->inputParameter->cmdOption = options({{"x-xqs-lock-flg", "1"}, {"x-xqs-lock-username", "Someone"}});
        UploadOperation::putByMemory(*who, *command);
        return command;
    };
    EXPECT_EQ(lock(adaptor)->commandRes, 1);

    auto other = std::make_shared<RestStorageServiceAdaptor>(config);
    pf::Value::Dictionary information;
    // The second account signs in on the same configuration, so it takes over the header record.
    ASSERT_EQ(other->login("", information, signInOptions("ben", "secret2")), 1);
    // The refused command carries the error text of the answer besides its result code, so a
    // caller can tell a locked file from other conflicts that also give 5.
    const auto refused = lock(other);
    EXPECT_EQ(refused->commandRes, 5);
    EXPECT_NE(refused->commandRestringWhenErr.find("FileStatusError_locked"), std::string::npos);
}

TEST_F(FileOperationRequestsTest, PublishingNetPrintAndAPushTokenWhoseRemovalIsReplayed) {
    ASSERT_EQ(put("/FILE/Memo/p.txt", "publish me"), 1);
    auto link = std::make_shared<pf::Bytes>();
    EXPECT_EQ(adaptor->publish("/FILE/Memo/p.txt", "file",
                               options({{"period", "7"}, {"times", "3"}, {"needPassword", "0"}}), link),
              1);
    EXPECT_NE(std::string(link->begin(), link->end()).find("download-key"), std::string::npos);

    std::string detail;
    std::string fault;
    EXPECT_EQ(adaptor->netPrint("/FILE/Memo/p.txt", "print-pw", "3", detail, fault), 1);
    EXPECT_EQ(detail, "0");

    // Registering the token posts a notification with the address and headers needed to remove it
    // later. The observer has to be in place before regist() is called. It is declared after
    // pending, which its callback writes to by reference, so it is destroyed first.
    pf::Value pending;
    auto& center = pf::NotificationCenter::defaultCenter();
    pf::ScopedObserver observer(center, center.addObserver(std::string(PublishingRequests::kNotificationPushUnregistInfo),
                                                           [&](const pf::Notification& n) { pending = n.userInfo; }));
    EXPECT_EQ(adaptor->regist("tok123", options({{"author", "ann"}, {"authorname", "Ann"}})), 1);
    ASSERT_TRUE(pending.isDictionary());
    EXPECT_NE(pending.get("Url").toString().find("/UNTOKENREGIST/iPhone/tok123"), std::string::npos);
    EXPECT_FALSE(pending.get("Authorization").toString().empty());

    // No token is passed for this removal: the request has to come from the saved values alone.
    const auto saved = std::make_shared<pf::Value::Dictionary>(*pending.asDictionary());
    EXPECT_EQ(adaptor->unregist(std::nullopt, saved), 1) << "replayed with the saved address and headers";
    // Shows that the replay was really sent to the server as a DELETE and not merely reported as
    // done.
    EXPECT_EQ(server->recorder().requests().back().method, "DELETE");
    EXPECT_EQ(adaptor->unregist(std::string("tok123"), nullptr), 9) << "already removed";
}

}  // namespace
}  // namespace qv
