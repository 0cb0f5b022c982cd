/*
 * Checks how Settings takes in policy headers from server answers, and how it handles upload
 * folders, read-only paths, exported files and the page count. In the first fixture a header is
 * set on the emulated server, a request brings it back, and the effect is read from the record,
 * the hub, the config and the notification counts. Values that must last are read again from a
 * reloaded record. The second fixture calls a Settings object directly or reaches it through
 * notifications. Several tests build on their own earlier steps, so the order within them matters.
 */
#include "config/Settings.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "offline/OffLineLog.h"
#include "offline/OfflineConnections.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/DocumentInteractionController.h"
#include "support/EmulatorSessionSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using qv::Settings;

// Fixture for headers that arrive with server answers. Posts are counted from set-up on, so a
// check sees the total since the test began, not those of a single answer.
class PolicyIntake : public qv::test::EmulatorSessionTest {
protected:
    void SetUp() override {
        qv::OfflineConnections::install();  // before the base makes the hub
        EmulatorSessionTest::SetUp();
        for (const auto name : {Settings::kNotificationDisableShareChanged, Settings::kNotificationUpdateSettingViewController,
                                Settings::kNotificationStatusWillRefresh}) {
            countPosts(std::string(name));
        }
    }
    int posts(std::string_view name) const { return count(std::string(name)); }

    // One answer carrying the header with the value; offline rows count only on a sign-in
    // from the login button.
    void answerWith(const std::string& header, const std::string& value, bool fromButton) {
        // The header is on the server for one request only, so a later answer does not apply it
        // again.
        server->policy().set(header, value);
        ASSERT_EQ(fromButton ? signInFromTheButton() : askStorageServer(), 1) << header;
        server->policy().remove(header);
    }
};

TEST_F(PolicyIntake, AnswersReachTheRecordAndMemoryAsTheTableSays) {
    ASSERT_EQ(signIn(), 1);
    auto& stored = *record;
    // These three start with values the table must change: the flag is cleared by the call-log
    // row, the font type is reset by the version row, and the log entry is dropped by the
    // offline-log row.
    hub->noNeedRefreshPhoneIn = true;
    record->fontTypeSetting = 3;
    hub->offlineLog->createJsonAndSaveOfflineLogFP("Offline/a.pdf");

    // One row: the header, its value and the check to run right after that answer. Rows without
    // the last field use an ordinary request instead of a button sign-in.
    struct Case {
        const char* header;
        const char* value;
        std::function<void()> check;
        bool fromButton = false;
    };
    // The rows share one session and run in order, so many rely on what earlier ones left. The
    // file size is set to 2048, and then 0, 2049 and "many" must each leave it there: zero, a
    // value above the limit and text that is no number are all ignored.
    const Case cases[] = {
        {"x-xqs-use-save-password", "1", [&] { EXPECT_TRUE(stored.savePasswordServer); }},
        {"x-xqs-disableWebDownload", "3", [&] { EXPECT_EQ(settings->disableWebDownload, 3); }},
        {"x-xqs-use-change-password", "0", [&] { EXPECT_FALSE(stored.enabledChangePassword); }},
        {"x-xqs-enable-mail", "false", [&] { EXPECT_TRUE(stored.enableMail); }},  // only "0" switches it off
        {"x-xqs-file-web-publish-max-file-size", "2048", [&] { EXPECT_EQ(stored.webPublishMaxFileSize, 2048); }},
        {"x-xqs-file-web-publish-max-file-size", "0", [&] { EXPECT_EQ(stored.webPublishMaxFileSize, 2048); }},
        {"x-xqs-file-web-publish-max-file-size", "2049", [&] { EXPECT_EQ(stored.webPublishMaxFileSize, 2048); }},
        {"x-xqs-file-web-publish-max-file-size", "many", [&] { EXPECT_EQ(stored.webPublishMaxFileSize, 2048); }},
        {"x-xqs-file-web-publish-max-day", "0", [&] { EXPECT_EQ(stored.webPublishMaxDay, 90); }},
        {"x-xqs-file-web-publish-max-day", "30", [&] { EXPECT_EQ(stored.webPublishMaxDay, 30); }},
        {"x-xqs-file-web-publish-max-count", "5", [&] { EXPECT_EQ(stored.webPublishMaxCount, 5); }},
        {"x-xqs-file-web-publish-init-day", "7", [&] { EXPECT_EQ(stored.webPublishInitDay, 7); }},
        {"x-xqs-file-web-publish-init-count", "9", [&] { EXPECT_EQ(stored.webPublishInitCount, 9); }},
        {"x-xqs-disableAcceptFileFromOtherApp", "1", [&] { EXPECT_TRUE(stored.disableAcceptFileFromOtherApp); }},
        {"x-xqs-disableSendFileToOtherApp", "true", [&] { EXPECT_FALSE(stored.disableSendFileToOtherApp); }},
        {"x-xqs-disableShare", "true",
         [&] {
             EXPECT_FALSE(stored.disableShare);  // only "1" switches it on
             // The switch was off and stays off, so there is no change to announce.
             EXPECT_EQ(posts(Settings::kNotificationDisableShareChanged), 0);
         }},
        {"x-xqs-disableShare", "1",
         [&] {
             EXPECT_TRUE(stored.disableShare);
             // The first "1" turns the switch from off to on and posts once. The row after it
             // sends "1" again and still expects a total of 1, because an unchanged value is not
             // announced.
             EXPECT_EQ(posts(Settings::kNotificationDisableShareChanged), 1);
         }},
        {"x-xqs-disableShare", "1", [&] { EXPECT_EQ(posts(Settings::kNotificationDisableShareChanged), 1); }},
        {"x-xqs-disableCallLog", "1",
         [&] {
             EXPECT_TRUE(stored.disableCallLog);
             EXPECT_FALSE(hub->noNeedRefreshPhoneIn);
         }},
        {"x-xqs-api-version", "1.9", [&] { EXPECT_EQ(hub->useNewMemoUIFlag, 400); }},
        {"x-xqs-api-version", "2", [&] { EXPECT_EQ(hub->useNewMemoUIFlag, 200); }},
        {"x-xqs-api-version", "1.0", [&] { EXPECT_EQ(hub->useNewMemoUIFlag, 200); }},  // never back
        {"x-xqs-accept-api-version", "2.0%2C2.2",
         [&] {
             // The value arrives percent-encoded; %2C is the comma, so the list is stored as
             // "2.0,2.2".
             EXPECT_EQ(config->currentServerVersion.get(), "2.0,2.2");
             EXPECT_EQ(stored.fontTypeSetting, 0);  // no "2.5": the annotation font type resets
         }},
        {"x-xqs-password-policy", "8%2C1%2C0", [&] { EXPECT_EQ(config->currentPasswordPolicy.get(), "8,1,0"); }},
        {"x-xqs-enable-pdf-viewer", "1", [&] { EXPECT_TRUE(stored.enablePDFViewer); }},
        {"x-xqs-disablePDFNote", "0", [&] { EXPECT_FALSE(stored.disablePDFNote); }},
        {"x-xqs-disableOfflineLog", "1",
         [&] {
             EXPECT_TRUE(stored.disableOffLineLog);
             // Switching the log off also drops the entries still waiting for upload, such as the
             // one created before the table.
             EXPECT_TRUE(hub->offlineLog->logNeedUploadArray().empty());
         }},
        {"x-xqs-use-offline-briefcase", "1", [&] { EXPECT_TRUE(stored.enableOfflineBriefCase); }, true},
        {"x-xqs-use-offline-briefcase_time", "36", [&] { EXPECT_EQ(stored.timeOfflineBriefCase, 36); }, true},
        {"x-xqs-use-offline-briefcase_time", "48", [&] { EXPECT_EQ(stored.timeOfflineBriefCase, 36); }},  // filtered
        {"x-xqs-disableOfflineBriefcase", "0", [&] { EXPECT_TRUE(stored.disableOfflineBriefCase); }, true},  // phone
        {"x-xqs-disableBinder", "0",
         [&] {
             EXPECT_EQ(stored.disableBinder, 0);
             EXPECT_EQ(posts(Settings::kNotificationUpdateSettingViewController), 1);
         }},
        {"x-xqs-disableChat", "0", [&] { EXPECT_EQ(stored.disableChat, 0); }},
        {"x-xqs-Notification", "1",
         [&] {
             EXPECT_EQ(stored.enableNotification, 1);
             EXPECT_EQ(posts(Settings::kNotificationStatusWillRefresh), 1);
         }},
        {"x-xqs-Notification", "1", [&] { EXPECT_EQ(posts(Settings::kNotificationStatusWillRefresh), 1); }},
    };
    for (const Case& c : cases) {
        // The checks are lambdas shared by one loop, so the trace is what names the failing row.
        SCOPED_TRACE(std::string(c.header) + " = " + c.value);
        answerWith(c.header, c.value, c.fromButton);
        c.check();
    }

    // What the record took in is what a new process reads from its file.
    const auto reloaded = reloadedRecord();
    EXPECT_EQ(reloaded->webPublishMaxFileSize, 2048);
    EXPECT_TRUE(reloaded->disableShare);
    EXPECT_EQ(reloaded->timeOfflineBriefCase, 36);
    EXPECT_EQ(reloaded->enableNotification, 1);

    // Session guard: without a session marked as signed in, and without a sign-in from the
    // login button, the binder, chat and notification switches are ignored.
    record->isUserLogining = 0;
    // Both switches were set to 0 by the table, so a "1" that got through would show.
    answerWith("x-xqs-disableBinder", "1", false);
    answerWith("x-xqs-disableChat", "1", false);
    EXPECT_EQ(stored.disableBinder, 0);
    EXPECT_EQ(stored.disableChat, 0);
    // The button flag alone opens the guard: the record is still not marked as signed in, yet the
    // same header now takes effect.
    hub->storageConfig->isPressButtonLogin = true;
    answerWith("x-xqs-disableBinder", "1", false);
    EXPECT_EQ(stored.disableBinder, 1);
}

TEST_F(PolicyIntake, AutomaticDeviceRegistrationStoresADeviceIdTheServerSeesNext) {
    // Signs in with an empty device ID, since one is made only when none is stored.
    ASSERT_EQ(signIn("ben", "secret2", ""), 1);
    ASSERT_EQ(record->deviceID.get(), "");
    countPosts("NOTIFICATION_DEVICE_ID_UPDATED");
    answerWith("x-xqs-autodevice-regist", "1", false);
    EXPECT_TRUE(settings->autoDeviceRegist);
    const std::string deviceId = record->deviceID.get();
    EXPECT_EQ(deviceId.substr(0, 4), "dc03");
    // The prefix takes 4 of the 36 characters, which leaves 32 for the rest of the ID.
    EXPECT_EQ(deviceId.size(), 36U);
    EXPECT_EQ(reloadedRecord()->deviceID.get(), deviceId);

    // Cleared so that the requests examined below all come after the ID was stored.
    server->recorder().clear();
    answerWith("x-xqs-autodevice-regist", "1", false);  // already stored: nothing changes
    EXPECT_EQ(record->deviceID.get(), deviceId);
    // The count covers both answers, so the second one posted nothing.
    EXPECT_EQ(count("NOTIFICATION_DEVICE_ID_UPDATED"), 1);
    const auto requests = server->recorder().requests();
    ASSERT_FALSE(requests.empty());
    std::string sent;
    for (const auto& [name, value] : requests.back().headers) {
        // If the header is absent, the string stays empty and the comparison below fails.
        if (name == "X-Device-Id") sent = value;
    }
    EXPECT_EQ(sent, deviceId);
}

// Fixture for calls made straight to a Settings object, which is created after the base has set up
// the session.
class RunTimeSettings : public qv::test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        settings = Settings::create();
    }
    // Builds a folder entry whose key and full path are the same; it is writable unless asked
    // otherwise.
    static std::shared_ptr<qv::fileInformation> folder(const std::string& path, bool readOnly = false) {
        auto record = std::make_shared<qv::fileInformation>();
        record->fileType = 1;
        record->fullPath = path;
        record->uk = path;
        record->isReadOnly = readOnly;
        return record;
    }
    std::shared_ptr<Settings> settings;
};

TEST_F(RunTimeSettings, UploadFoldersWithDatedDefaults) {
    // With nothing chosen, the folders are worked out on request: three end in year, month and
    // day, while the favourites folder has no date.
    EXPECT_EQ(settings->uploadFolderOfAlbum(), "/FOLDER/Photos/2026/01/01");
    EXPECT_EQ(settings->uploadFolderOfMemo(), "/FOLDER/Memo/2026/01/01");
    EXPECT_EQ(settings->uploadFolderOfRecorder(), "/FOLDER/Recorder/2026/01/01");
    EXPECT_EQ(settings->uploadFolderOfFvrt(), "/FOLDER/.Favorite.");

    // The indexes follow the order of uploadCategories: 0 is the album and 3 the favourites. 7 is
    // beyond the four categories and has no effect, and memo, which is 1, stays empty.
    settings->selectedUploadCategoryIndexes = {0, 3, 7};
    settings->saveUploadFolder("/FOLDER/Chosen");
    const auto stored = reloadedRecord();
    EXPECT_EQ(stored->uploadFolderOfAlbum.get(), "/FOLDER/Chosen");
    EXPECT_EQ(stored->uploadFolderOfFvrt.get(), "/FOLDER/Chosen");
    EXPECT_EQ(stored->uploadFolderOfMemo.get(), "");
    // A chosen folder is used as it stands, without the date added.
    EXPECT_EQ(settings->uploadFolderOfAlbum(), "/FOLDER/Chosen");

    // Clearing works per category, so the album keeps its folder.
    settings->clearUploadFolder({3});
    EXPECT_EQ(reloadedRecord()->uploadFolderOfFvrt.get(), "");
    EXPECT_EQ(reloadedRecord()->uploadFolderOfAlbum.get(), "/FOLDER/Chosen");
    EXPECT_EQ(Settings::uploadCategories(),
              (std::vector<std::string>{"button_album", "word_memo_book", "button_recorder", "folder_name_favoritefolder2"}));
}

TEST_F(RunTimeSettings, PrefixRuleCoversThePathsBelowButNoSibling) {
    struct Case {
        const char* path;
        const char* readonlyPath;
        bool covered;
    };
    // A plain text prefix is not enough: "/FOLDER/Teams" starts with "/FOLDER/Team" but is a
    // sibling, so a slash must follow the prefix or the path must end there. A read-only path that
    // ends in a slash covers what lies below it, but not the folder written without the slash. An
    // empty path on either side covers nothing.
    const Case cases[] = {
        {"/FOLDER/Team", "/FOLDER/Team", true},        {"/FOLDER/Team/", "/FOLDER/Team", true},
        {"/FOLDER/Team/a/b", "/FOLDER/Team", true},    {"/FOLDER/Teams", "/FOLDER/Team", false},
        {"/FOLDER/Team", "/FOLDER/Team/", false},       {"/FOLDER/Team/x", "/FOLDER/Team/", true},
        {"/FOLDER/Teamx", "/FOLDER/Team/", false},     {"", "/FOLDER/Team", false},
        {"/FOLDER/Team", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::hasPrefixPath(c.path, c.readonlyPath), c.covered) << c.path << " in " << c.readonlyPath;
    }
}

TEST_F(RunTimeSettings, ReadOnlyFoldersAreRememberedAndMarkTheirContent) {
    settings->processReadOnlyOfFileInfo(*folder("/SHAREFOLDER/Team", true), false);
    settings->processReadOnlyOfFileInfo(*folder("/SHAREFOLDER/Team/Inner", true), false);  // inside: not again
    EXPECT_EQ(settings->readonlyPaths(), (std::vector<std::string>{"/SHAREFOLDER/Team"}));

    auto file = std::make_shared<qv::fileInformation>();
    // Neither the key nor the path starts with "/SHAREFOLDER/Team", so a direct prefix test would
    // miss this file; it has to be matched to the shared folder it lies in.
    file->uk = "/SHAREFILE/Team/doc.txt";
    file->fullPath = "Team/doc.txt";
    settings->processReadOnlyOfFileInfo(*file, false);
    EXPECT_TRUE(file->isReadOnly);

    // This folder comes in as writable and must still end up read-only. Its path is remembered
    // too, as the list checked further down shows.
    auto backup = folder("/FOLDER/BackupFolder");
    settings->processReadOnlyOfFileInfo(*backup, false);
    EXPECT_TRUE(backup->isReadOnly);

    settings->processReadOnlyOfFileInfo(*folder("/SHAREFOLDER/Team"), false);  // writable, no removal asked
    EXPECT_TRUE(settings->folderIsReadOnly("/SHAREFOLDER/Team/x"));
    // The second argument allows forgetting: with true, a folder that has become writable is taken
    // off the list, whereas the call with false above left it there.
    settings->processReadOnlyOfFileInfo(*folder("/SHAREFOLDER/Team"), true);
    EXPECT_EQ(settings->readonlyPaths(), (std::vector<std::string>{"/FOLDER/BackupFolder"}));

    // The listing holds only "/FOLDER/Other", so the remembered backup folder is no longer present
    // beside it and is dropped.
    settings->removeOldReadOnlyOfFileInfo({folder("/FOLDER/Other")});
    EXPECT_TRUE(settings->readonlyPaths().empty());
}

TEST_F(RunTimeSettings, HandedOverFileIsDeletedOnlyFromTheExportFolder) {
    const std::string exported = qv::Path::fullPathOfTempFile("a.pdf", "export", true);
    const std::string exportFolder = pf::FileUtil::parentFolder(exported);
    const std::string kept = qv::Path::fullPathOfTempFile("b.pdf", "keep", true);
    // The folder name "export-old" begins with "export", so a comparison without a path boundary
    // would take this file for an exported one.
    const std::string sibling = qv::Path::fullPathOfTempFile("c.pdf", "export-old", true);
    for (const auto& path : {exported, kept, sibling}) ASSERT_TRUE(pf::FileUtil::writeCrashSafe(path, std::string("x")));
    // Through this link a path can begin with the export folder and still lead to a file in
    // another one.
    std::filesystem::create_directory_symlink(pf::FileUtil::parentFolder(kept), exportFolder + "/link");
    const auto controller = pf::DocumentInteractionController::interactionControllerWithURL("file:///x");

    // A menu closed without a pick deletes nothing outside the folder, whatever the name says.
    Settings::isSendingToApplication() = false;
    // Four names that must not be deleted: one that climbs out with "..", one that goes through
    // the link, one in the sibling folder, and the export folder itself.
    for (const auto& outside : {exportFolder + "/../keep/b.pdf", exportFolder + "/link/b.pdf", sibling, exportFolder}) {
        settings->exportTmpFileName.set(outside);
        settings->documentInteractionControllerDidDismissOpenInMenu(*controller);
        EXPECT_TRUE(pf::FileUtil::exists(outside)) << outside;
    }
    EXPECT_TRUE(pf::FileUtil::exists(kept));

    settings->exportTmpFileName.set(exported);
    // Marks a hand-over as running. The menu closes while the other application may still need the
    // file, so the dismissal must leave it and the end of sending deletes it.
    settings->willBeginSendingToApplication(*controller, "com.example.viewer");
    settings->documentInteractionControllerDidDismissOpenInMenu(*controller);  // sending: the end cleans up
    EXPECT_TRUE(pf::FileUtil::exists(exported));
    settings->didEndSendingToApplication(*controller, "com.example.viewer");
    EXPECT_FALSE(pf::FileUtil::exists(exported));
    Settings::isSendingToApplication() = false;
}

TEST_F(RunTimeSettings, PageCountOnlyFromTheMainThread) {
    post("NOTIFICATION_PDF_IMAGE_VIEWER_PAGE_COUNT", "pageCount", "12");
    EXPECT_EQ(settings->pdfImageViewerPageCount, 12);
    // An empty count is stored as -1, which keeps it apart from a real number of pages.
    post("NOTIFICATION_PDF_IMAGE_VIEWER_PAGE_COUNT", "pageCount", "");
    EXPECT_EQ(settings->pdfImageViewerPageCount, -1);
    // Posted from another thread, the 7 must be ignored and -1 must remain. The join makes sure
    // the post is over before the value is read.
    std::thread([] { post("NOTIFICATION_PDF_IMAGE_VIEWER_PAGE_COUNT", "pageCount", "7"); }).join();
    EXPECT_EQ(settings->pdfImageViewerPageCount, -1);
}

}  // namespace
