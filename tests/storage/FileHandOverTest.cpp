/*
 * Drives the hand-over of a stored file to another application or to a mail, and checks what the
 * user sees and what is left behind. The fixture puts a presenter into the window and makes the
 * shared application object the platform's delegate. Each test builds file records by hand, calls
 * StorageServiceLogic and then reads the alert text, the server requests, the offline log or the
 * presented composer. Installed applications and the mail account are process-wide switches, so
 * the fixture resets them around every test.
 */
#include "support/FacadeEmulatorTest.h"

#include "offline/OffLineLog.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/OtherApplications.h"
#include "platform/ui/Renderer.h"

namespace qv::test {
namespace {

class MailResult : public pf::MailComposeViewControllerDelegate {
public:
    void mailComposeControllerDidFinish(pf::MailComposeViewController&, pf::MailComposeResult result) override {
        heard = result;
    }
    // Empty until the composer reports, so comparing it with Sent also fails when no report
    // arrives.
    std::optional<pf::MailComposeResult> heard;
};

class FileHandOverTest : public FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        pf::OtherApplications::reset();
        presenter = std::make_shared<pf::ViewController>();
        window->setRootViewController(presenter);
        // The running application designates the view the open-in menu is shown from.
        application = QuorvaneAppDelegate::sharedAppDelegate();
        // The window goes in before the object becomes the delegate, so the menu finds a view to
        // be shown from as soon as the delegate is asked.
        application->window = window;
        pf::Application::shared().setDelegate(application);
        driver.settle();
    }
    // Hands the platform back to the base fixture's delegate before the base tears down. The mail
    // switch is static and would otherwise leave later tests with an account.
    void TearDown() override {
        pf::Application::shared().setDelegate(delegate);
        application->window = nullptr;
        pf::MailComposeViewController::setCanSendMail(false);
        pf::OtherApplications::reset();
        FacadeEmulatorTest::TearDown();
    }
    // Takes only the last part of the key for name and path: "/FILE/a.txt" gives "a.txt" and
    // "/a.txt". The kind is stored as passed, not worked out from the name.
    static std::shared_ptr<fileInformation> recordOf(const std::string& key, int64_t kind) {
        auto record = std::make_shared<fileInformation>();
        record->uk = key;
        record->displayName = pf::FileUtil::lastComponent(key);
        record->fullPath = "/" + pf::FileUtil::lastComponent(key);
        record->fileExt = kind;
        return record;
    }
    // Settles first so that a pending presentation has taken place. The result is null both when
    // nothing is presented and when it is some other controller.
    std::shared_ptr<pf::MailComposeViewController> composer() {
        driver.settle();
        return std::dynamic_pointer_cast<pf::MailComposeViewController>(presenter->presentedViewController());
    }

    std::shared_ptr<pf::ViewController> presenter;
    std::shared_ptr<QuorvaneAppDelegate> application;
};

TEST_F(FileHandOverTest, ARefusedTypeGoesNowhereAndNoApplicationNamesTheKindOfFile) {
    file("", "a.txt", "text");
    file("", "d.xdw", "doc");
    // With the capability off, the alert comes before any transfer, which is why the request list
    // is checked here, ahead of the calls that do download.
    record->disableSendFileToOtherApp = true;
    StorageServiceLogic::openWithOtherApp(recordOf("/FILE/a.txt", 5), nullptr);
    EXPECT_EQ(alertText(), " / message_capability_not_provided");
    EXPECT_TRUE(targets().empty()) << "nothing downloaded";

    record->disableSendFileToOtherApp = false;
    // No application is installed, so both files fail, but the message depends on the kind: the
    // text file ends in message 3, the xdw document in message 1.
    for (const auto& [key, message] : {std::pair{"/FILE/a.txt", "message_no_app_can_open3"},
                                       std::pair{"/FILE/d.xdw", "message_no_app_can_open1"}}) {
        StorageServiceLogic::openWithOtherApp(recordOf(key, FileKindIcons::getFileTypeByFileName(key)), nullptr);
        EXPECT_EQ(alertText(), std::string("title_error / ") + message);
    }
    // The export settings hold the last file tried, and its copy stays readable although no
    // application took it.
    EXPECT_EQ(settings->exportFileInfo.get()->uk, "/FILE/d.xdw");
    const std::string copy = settings->exportTmpFileName.get().value_or("");
    EXPECT_EQ(pf::FileUtil::readText(copy).value_or(""), "doc");
}

TEST_F(FileHandOverTest, AnOfflineBriefcaseFileLeavesAReadEntryAndAShortcutNone) {
    record->disableOffLineLog = false;
    // Accepts both extensions, so neither file stops at the alert for a missing application and
    // the log count depends on the shortcut rule alone.
    pf::OtherApplications::install({"Viewer", "com.example.viewer", {"txt", "fvrt"}});
    auto offline = [](const std::string& stored, const std::string& content) {
        const std::string path = *Path::getOffLineLocalPath(stored);
        EXPECT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path)));
        // The stored copy has 100 extra bytes in front of the content, while fileSize 5 below
        // counts just "brief".
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, std::string(100, 'h') + content));
    };
    // The copy lies under /BRIEFCASE although the record's key is "/FILE/b.txt"; the log entry
    // names the briefcase folder too.
    offline("/BRIEFCASE/b.txt", "brief");
    offline("/FILE/s.fvrt", "shortcut");
    auto brief = recordOf("/FILE/b.txt", 5);
    brief->isOffLineMode = brief->isBriefCaseFile = true;
    brief->fileSize = 5;
    auto shortcut = recordOf("/FILE/s.fvrt", fileInformation::kFileExtShortCut);
    shortcut->isOffLineMode = true;

    StorageServiceLogic::openWithOtherApp(brief, nullptr);
    EXPECT_EQ(alertText(), "(none)") << "the menu is up";
    ASSERT_TRUE(hub->offlineLog);
    auto entries = hub->offlineLog->logNeedUploadArray();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("folder_name_offlinefolder2/folder_name_briefcase/b.txt"), std::string::npos) << entries[0];

    StorageServiceLogic::openWithOtherApp(shortcut, nullptr);
    EXPECT_EQ(hub->offlineLog->logNeedUploadArray().size(), 1u) << "a shortcut is not logged";
    EXPECT_TRUE(targets().empty()) << "offline copies ask the server nothing";
}

TEST_F(FileHandOverTest, MailTypesFollowTheKindAndTheExactExtension) {
    // The kind picks the group and the extension is then compared with its case: "a.png" gives
    // image/png, but "a.PNG" matches nothing special in kind 2 and ends as image/jpeg.
    const std::pair<std::pair<int64_t, const char*>, const char*> cases[] = {
        {{2, "a.png"}, "image/png"},        {{2, "a.PNG"}, "image/jpeg"},       {{2, "a.gif"}, "image/gif"},
        {{2, "a.jpg"}, "image/jpeg"},       {{3, "m.3gp"}, "video/3gpp"},       {{3, "m.mov"}, "video/quicktime"},
        {{5, "t.txt"}, "text/plain"},       {{6, "v.caf"}, "audio/x-caf"},      {{7, "w.doc"}, "application/msword"},
        {{8, "p.pdf"}, "application/pdf"},  {{9, "s.xls"}, "application/msexcel"},
        {{14, "k.ppt"}, "application/mspowerpoint"},                            {{21, "f.fvrt"}, "application/fvrt"},
        {{22, "h.html"}, "application/html"}, {{23, "e.ehtml"}, "application/ehtml"},
        {{24, "c.csv"}, "application/csv"}, {{0, "x.bin"}, "application/octet-stream"},
    };
    for (const auto& [input, mime] : cases) {
        EXPECT_EQ(StorageServiceLogic::mimeTypeForFile(*recordOf(std::string("/FILE/") + input.second, input.first)), mime)
            << input.second;
    }
}

TEST_F(FileHandOverTest, AMailCarriesTheFileAndWithoutAnAccountNothingOpens) {
    file("", "p.pdf", "%PDF-1.4 body");
    auto pdf = recordOf("/FILE/p.pdf", 8);
    // The percent signs would come out altered if the name were ever used as a format string; the
    // attachment must carry it unchanged.
    pdf->displayName = "100% %d report.pdf";
    pdf->fileSize = 13;
    const std::string mailFile = Path::fullPathOfTempFile("temp.mail", "mail");

    // With the cache off, the temporary mail copy must be gone even though the mail was never
    // composed.
    record->cacheOn = 0;
    StorageServiceLogic::sendFileByMail(*pdf, {}, presenter);
    EXPECT_FALSE(composer()) << "no mail account, no composer";
    EXPECT_FALSE(pf::FileUtil::exists(mailFile)) << "without the cache the copy goes";

    record->cacheOn = 1;
    pf::MailComposeViewController::setCanSendMail(true);
    // Held in a local until the end of the test, so the listener is alive when the tap on Send
    // reports the result.
    auto listener = std::make_shared<MailResult>();
    StorageServiceLogic::sendFileByMail(*pdf, listener, presenter);
    const auto shown = composer();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->subject(), "word_file_send");
    EXPECT_FALSE(shown->isBodyHTML());
    ASSERT_EQ(shown->attachments().size(), 1u);
    EXPECT_EQ(shown->attachments()[0].fileName, "100% %d report.pdf");
    EXPECT_EQ(shown->attachments()[0].mimeType, "application/pdf");
    EXPECT_EQ(std::string(shown->attachments()[0].data.begin(), shown->attachments()[0].data.end()), "%PDF-1.4 body");
    ASSERT_TRUE(driver.tap(pf::MailComposeViewController::kSendTitle));
    EXPECT_EQ(listener->heard, pf::MailComposeResult::Sent);
}

}  // namespace
}  // namespace qv::test
