/*
 * Runs the facade's upload calls against the in-process emulator and checks what reaches it:
 * method, headers, and whether a command ran at once or went through the batch queue. A command
 * runner set by the fixture notes the run mode and passes the command on to the service, so the
 * requests are really sent and can be read from the recorder. The later tests cover a replacement
 * whose target is gone and the marks of uploads in progress.
 */
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/TaskInfo.h"
#include "common/ApplicationShell.h"
#include "platform/time/RunLoop.h"

namespace qv::test {
namespace {

using Memory = UploadCommandBuilder::MemoryUpload;

class UploadOperationsTest : public FacadeEmulatorTest {
protected:
    void TearDown() override {
        // Takes out a runner that a test may have left behind, since it refers to the fixture and
        // to a local variable of the helper below.
        StorageServiceLogic::setCommandRunner({});
        FacadeEmulatorTest::TearDown();
    }
    // Runs the call and tells how the facade ran its command: "now", or "queued" (then the
    // queue runs it to the end, so that the emulator has heard it).
    std::string runAndSee(const std::function<int64_t()>& call) {
        server->recorder().clear();
        int64_t mode = 0;
        // The runner only listens: it stores the mode and hands the same command on in that mode.
        // It captures a local by reference, so it is removed as soon as the call is back.
        StorageServiceLogic::setCommandRunner([this, &mode](int64_t runMode, const std::shared_ptr<CloudServiceCommand>& command) {
            mode = runMode;
            service->doCommand(runMode, command);
        });
        const int64_t result = call();
        StorageServiceLogic::setCommandRunner({});
        if (mode == StorageServiceLogic::kRunNow) return "now";
        // Any other outcome is returned as text, so the comparison in the test fails with the mode
        // and the result in its message.
        if (mode != CloudService::kRunBatch || result != 1) return "mode " + std::to_string(mode) + ", result " + std::to_string(result);
        EXPECT_TRUE(runBatchUntil([&] { return service->batchQueue().empty(); }));
        return "queued";
    }
    // The method of the last upload to the target.
    std::string method(const std::string& target) const {
        std::string found = "<none>";
        for (const auto& request : server->recorder().requests()) {
            // A prefix match, so a query behind the path does no harm. GET is left out because an
            // upload may ask for its status first; of the remaining requests the last one wins.
            if (request.target.rfind(target, 0) == 0 && request.method != "GET") found = request.method;
        }
        return found;
    }
    bool anyForPostHeader() const {
        for (const auto& request : server->recorder().requests()) {
            for (const auto& [key, value] : request.headers) {
                // Looks for the text anywhere in the header name, so it is found behind a prefix
                // as well.
                if (key.find("for_post") != std::string::npos) return true;
            }
        }
        return false;
    }
    static Memory memory(const std::string& path, int64_t type, bool newFlag) {
        Memory upload;
        upload.data = {'d', 'a', 't', 'a'};
        // Both paths start out equal. A test that needs a separate path for sending anew changes
        // urlPath afterwards.
        upload.datePath = upload.urlPath = path;
        upload.uploadType = type;
        upload.displayName = pf::FileUtil::lastComponent(path);
        upload.newFlag = newFlag;
        return upload;
    }
};

TEST_F(UploadOperationsTest, EachBuilderSendsItsHeadersNowOrThroughTheQueue) {
    // The emulator keeps no memos or chat texts: their paths answer as a file's would.
    for (const char* family : {"/MEMOFILE/*", "/CHATPLAIN/*"}) {
        qvserver::FaultRule status;
        status.method = "GET";
        status.pathPattern = family;
        status.status = 200;
        status.body = "<UploadStatus><offset>0</offset></UploadStatus>";
        server->faults().add(status);
        // Copied for its path and its status 200; only the method and the body differ from the
        // status answer.
        qvserver::FaultRule put = status;
        put.method = "*";
        put.body = "<PutObjectResult/>";
        server->faults().add(put);
    }
    // The two names differ in case only, which lets the checks for "ann" tell that the user name
    // is sent and not the full name.
    record->fullName.set("Ann");
    record->userName.set("ann");
    auto slides = folder("", ".MySlide.");
    // The slide list and the memo must exist already, because their cases replace them with PUT.
    file(slides.id, "s.slist", "old");
    auto memo = folder("", "Memo");
    file(memo.id, "m.txt", "old");
    struct Case {
        const char* what;
        std::string target;
        std::function<int64_t()> call;
        const char* how;
        const char* method;
        const char* owner;
        const char* uptype;  // "*": whatever the command layer sends
        const char* api;
    };
    // A new upload goes out as POST with an owner, a replacement as PUT without one. Shortcuts,
    // slide lists and annotations run at once; a memo text waits in the queue, unless the memo
    // call sends it to a /MEMOFILE or /CHATPLAIN path. The memo call sends version 2.0, or 2.1 for
    // a chat text, and a picture gets 2.1 only when isChatUploadPic is "1".
    const Case cases[] = {
        {"shortcut", "/FILE/.Favorite./a.fvrt", [] { return StorageServiceLogic::uploadFile(memory("/FILE/.Favorite./a.fvrt", 7, true)); },
         "now", "POST", "ann", "1", "<none>"},
        {"replaced slide list", "/FILE/.MySlide./s.slist",
         [] { return StorageServiceLogic::uploadFile(memory("/FILE/.MySlide./s.slist", 12, false)); }, "now", "PUT", "<none>", "0",
         "<none>"},
        {"new slide list", "/FILE/.MySlide./n.slist", [] { return StorageServiceLogic::uploadFile(memory("/FILE/.MySlide./n.slist", 12, true)); },
         "now", "POST", "ann", "*", "<none>"},
        {"annotations", "/FILE/notes.xml", [] { return StorageServiceLogic::uploadFile(memory("/FILE/notes.xml", 8, true)); }, "now",
         "POST", "ann", "*", "<none>"},
        {"replaced memo text", "/FILE/Memo/m.txt", [] { return StorageServiceLogic::uploadFile(memory("/FILE/Memo/m.txt", 2, false)); },
         "queued", "PUT", "<none>", "*", "<none>"},
        {"memo on a memo path", "/MEMOFILE/.MEMO./x.txt",
         [] { return StorageServiceLogic::uploadFileNewMemoApi(memory("/MEMOFILE/.MEMO./x.txt", 2, true)); }, "now", "POST", "ann", "*",
         "2.0"},
        {"chat text", "/CHATPLAIN/room/c.txt", [] { return StorageServiceLogic::uploadFileNewMemoApi(memory("/CHATPLAIN/room/c.txt", 2, true)); },
         "now", "POST", "ann", "*", "2.1"},
        {"memo elsewhere", "/FILE/Memo/n.txt", [] { return StorageServiceLogic::uploadFileNewMemoApi(memory("/FILE/Memo/n.txt", 2, true)); },
         "queued", "POST", "ann", "*", "2.0"},
        {"chat picture", "/FILE/Photos/p.jpg",
         [] { return StorageServiceLogic::uploadImage({'j'}, "/FILE/Photos/p.jpg", pf::Date(1765800000), {{"isChatUploadPic", "1"}}); },
         "queued", "POST", "ann", "2", "2.1"},
        {"picked photo", "/FILE/Photos/q.jpg",
         [] {
             // This upload reads from disk, so its local file has to be written before the call.
             UploadCommandBuilder::FileUpload upload;
             upload.localPath = Path::fullPathOfTempFile("q.jpg");
             EXPECT_TRUE(pf::FileUtil::writeCrashSafe(upload.localPath, std::string("jpeg")));
             upload.datePath = "/FILE/Photos/q.jpg";
             upload.uploadType = 5;
             upload.options = {{"isChatUploadPic", "0"}};
             return StorageServiceLogic::uploadFileByFile(upload);
         },
         "queued", "POST", "ann", "*", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runAndSee(c.call), c.how);
        EXPECT_EQ(method(c.target), c.method);
        EXPECT_EQ(header(c.target, "x-xqs-owner"), c.owner);
        EXPECT_EQ(header(c.target, "x-xqs-author"), "ann");
        if (std::string(c.uptype) != "*") {
            EXPECT_EQ(header(c.target, "x-xqs-uptype"), c.uptype);
        }
        EXPECT_EQ(header(c.target, "x-xqs-api-version"), c.api);
        EXPECT_EQ(header(c.target, "x-xqs-app-type"), "file");
        EXPECT_FALSE(anyForPostHeader());
    }
    // The same kind of shortcut as in the first case, but with the switch on its uptype changes
    // from 1 to 0.
    config->isForceUploadFvrt = true;
    EXPECT_EQ(runAndSee([] { return StorageServiceLogic::uploadFile(memory("/FILE/.Favorite./b.fvrt", 7, true)); }),
              "now");
    EXPECT_EQ(header("/FILE/.Favorite./b.fvrt", "x-xqs-uptype"), "0");
}

TEST_F(UploadOperationsTest, AReplacedSlideListThatIsGoneIsSentAnewToItsOtherPath) {
    // The folder is made but no slide list in it, so the PUT finds nothing to replace.
    folder("", ".MySlide.");
    Memory upload = memory("/FILE/.MySlide./gone.slist", 12, false);
    // The PUT goes to datePath. When the file turns out to be gone, a POST to urlPath follows
    // without the timestamp, and the result 1 is that of the second attempt.
    upload.urlPath = "/FILE/.MySlide./again.slist";
    upload.timestamp = "5";
    EXPECT_EQ(StorageServiceLogic::uploadFile(upload), 1);
    EXPECT_EQ(method("/FILE/.MySlide./gone.slist"), "PUT");
    EXPECT_EQ(header("/FILE/.MySlide./gone.slist", "x-xqs-timestamp"), "5");
    EXPECT_EQ(method("/FILE/.MySlide./again.slist"), "POST");
    EXPECT_EQ(header("/FILE/.MySlide./again.slist", "x-xqs-timestamp"), "<none>");
}

TEST_F(UploadOperationsTest, AReplacementRunNowLeavesTheUploadsInProgressWhateverItsResult) {
    pf::Application::shared().setDelegate(QuorvaneAppDelegate::sharedAppDelegate());
    auto slides = folder("", ".MySlide.");
    // The file exists, so the failure comes from the 500 rule and not from a missing target.
    file(slides.id, "s.slist", "old");
    qvserver::FaultRule rule;
    rule.method = "PUT";
    rule.status = 500;
    server->faults().add(rule);
    EXPECT_NE(StorageServiceLogic::uploadFile(memory("/FILE/.MySlide./s.slist", 12, false)), 1);
    // A failed replacement that ran at once must not stay marked, or the file would go on looking
    // as if it were being uploaded.
    EXPECT_FALSE(commonAppDelegate::isUploading("/FILE/.MySlide./s.slist"));

    (void)StorageServiceLogic::forceStopBatch();
    // Result 1 here means that the upload was accepted into the queue, so its mark has to remain.
    EXPECT_EQ(StorageServiceLogic::uploadFile(memory("/FILE/Memo/m.txt", 2, false)), 1);
    EXPECT_TRUE(commonAppDelegate::isUploading("/FILE/Memo/m.txt")) << "a queued replacement keeps its mark";
    // Gives the application back the delegate it had before this test exchanged it.
    pf::Application::shared().setDelegate(delegate);
}

}  // namespace
}  // namespace qv::test
