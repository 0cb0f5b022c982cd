/*
 * Checks how an upload becomes a put command and how that command is queued. The first test hands
 * the builder a set of upload descriptions with a fixed time and compares the complete option map,
 * so an extra option fails as surely as an absent one. The second sends an upload through
 * StorageServiceLogic to a scripted service and checks that the caller gets its answer without
 * waiting for the transfer's result.
 */
#include "storage/facade/StorageServiceLogic.h"
#include "storage/files/UploadCommandBuilder.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "AccountSandboxTest.h"
#include "support/ScriptedCommandService.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

using Command = CloudServiceCommand;
using Options = std::map<std::string, std::string>;

// The builder takes the current time as an argument, so a fixed value makes the date texts exact.
// The second date is 100000 seconds earlier, or 1 day 3:46:40, which leads from 12:00:00 on the
// 15th to 08:13:20 on the 14th.
const pf::Date kNow(1765800000);      // Mon, 15 Dec 2025 12:00:00 GMT
const pf::Date kTaken(1765700000);    // Sun, 14 Dec 2025 08:13:20 GMT
const char* const kNowText = "Mon, 15 Dec 2025 12:00:00 GMT";
const char* const kTakenText = "Sun, 14 Dec 2025 08:13:20 GMT";

class FileUploadTest : public test::AccountSandboxTest {
protected:
    void SetUp() override {
        AccountSandboxTest::SetUp();
        // The two names differ so that a mix-up between the owner's full name and user name would
        // show in the options.
        record->fullName.set("Ann Adams");
        record->userName.set("ann");
    }

    static Options optionsOf(const Command& command) {
        Options found;
        // A value that is not text becomes a marker, so it fails the comparison visibly.
        for (const auto& [key, value] : *command.inputParameter->cmdOption) found[key] = value.toString("<not text>");
        return found;
    }
};

TEST_F(FileUploadTest, TheOptionsFollowNewFlagDateAndChatMark) {
    const Options forPost = {{"for_post_remoteFileName", "/FILE/Photos/a.jpg"},
                             {"for_post_ownername", "Ann Adams"},
                             {"for_post_owner", "ann"},
                             {"authorname", "Ann Adams"},
                             {"author", "ann"}};
    auto with = [&forPost](Options extra) {
        Options all = forPost;
        // insert does not replace a key that is already there, so an extra entry can add to the
        // common options but not change one of them.
        all.insert(extra.begin(), extra.end());
        return all;
    };
    struct Case {
        const char* what;
        bool newFlag;
        std::optional<pf::Date> created;
        std::optional<std::string> timestamp;
        std::optional<std::string> permission;
        pf::StringMap options;
        Options expected;
    };
    // A new file carries owner and creation date, and a replacement leaves out the owner. A given
    // date also sets modifydate; without one, a new file takes the current time, while a
    // replacement sends only for_post_creationdate. An empty permission is still sent, unlike
    // nullopt, and the chat options need the mark to be exactly "1".
    const std::vector<Case> cases = {
        {"new, no date", true, std::nullopt, std::nullopt, std::nullopt, {},
         with({{"ownername", "Ann Adams"}, {"owner", "ann"}, {"creationdate", kNowText},
               {"for_post_creationdate", kNowText}})},
        {"new, taken earlier", true, kTaken, std::nullopt, std::nullopt, {},
         with({{"ownername", "Ann Adams"}, {"owner", "ann"}, {"creationdate", kTakenText}, {"modifydate", kTakenText},
               {"for_post_creationdate", kTakenText}})},
        {"replacement with stamp and empty permission", false, std::nullopt, "42", "", {},
         with({{"timestamp", "42"}, {"editpermission", ""}, {"for_post_creationdate", kNowText}})},
        {"replacement taken earlier", false, kTaken, std::nullopt, std::nullopt, {},
         with({{"creationdate", kTakenText}, {"modifydate", kTakenText}, {"for_post_creationdate", kTakenText}})},
        {"chat picture", false, std::nullopt, std::nullopt, std::nullopt, {{"isChatUploadPic", "1"}},
         with({{"x-xqs-uptype", "2"}, {"x-xqs-api-version", "2.1"}, {"for_post_creationdate", kNowText}})},
        {"chat mark other than 1", false, std::nullopt, std::nullopt, std::nullopt, {{"isChatUploadPic", "yes"}},
         with({{"for_post_creationdate", kNowText}})},
    };
    for (const auto& c : cases) {
        // The values are matched by position: local path, remote path, upload type, shown name,
        // new flag, stamp, date, permission and options.
        UploadCommandBuilder::FileUpload upload{"/tmp/moved/x.jpg", "/FILE/Photos/a.jpg", 5, "a.jpg",
                                                c.newFlag, c.timestamp, c.created, c.permission, c.options};
        const auto command = UploadCommandBuilder::fileUpload(upload, kNow);
        EXPECT_EQ(optionsOf(*command), c.expected) << c.what;
        // A new file is marked 1 and a replacement 0, so the flag affects the kind of request as
        // well as the options.
        EXPECT_EQ(command->postOrPut, c.newFlag ? 1 : 0) << c.what;
        EXPECT_EQ(command->userInfo, 5) << c.what;
        EXPECT_EQ(command->applicationType, "file") << c.what;
        EXPECT_EQ(command->inputParameter->displayName, "a.jpg") << c.what;
        EXPECT_EQ(command->inputParameter->localFileName, "/tmp/moved/x.jpg") << c.what;
    }
}

TEST_F(FileUploadTest, AFileUploadIsQueuedAndAnswersOneAtOnce) {
    qvtest::ScriptedCommandService service;
    service.answer(Command::kPut, {7});  // whatever the queue later makes of it
    UploadCommandBuilder::FileUpload upload;
    upload.localPath = pf::Sandbox::tmp() + "/x.mov";
    upload.datePath = "/FILE/Photos/b.mov";
    upload.uploadType = 5;
    // The scripted 7 must not come back here: 1 says only that the upload was queued.
    EXPECT_EQ(StorageServiceLogic::uploadFileByFile(upload), 1);
    EXPECT_EQ(service.types(), std::vector<int64_t>{Command::kPut});
    EXPECT_EQ(service.modes, std::vector<int64_t>{3});
}

}  // namespace
}  // namespace qv
