/*
 * Opens files of many kinds through StorageServiceLogic and compares, as one line of text, what
 * the user is left with: an alert, a presented screen, a pushed screen or nothing. Records come
 * from serverFile, which puts a file on the test server, or from offlineFile, which writes a copy
 * into the offline store; a bare recordOf has no file behind it. open makes the call, and outcome
 * reads the result and clears it away, so a second outcome sees what the answer to an alert led
 * to. The shortcut tests add a folder screen that notes the links handed to it. Settings, the
 * hub's picture list and the server's record of requests carry over between opens within a test,
 * so their checks depend on the order of the calls.
 */
#include "support/NavigationEmulatorTest.h"
#include "support/FileSystemRecorder.h"
#include "chat/ChatEditViewController.h"
#include "platform/ui/TextView.h"
#include "CloudServiceSDK/CloudService/BatchQueue.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "offline/OffLineLog.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/NavigationController.h"
#include "support/MemoScreenText.h"
#include "viewer/DocViewController.h"
#include "viewer/PdfImageViewController.h"
#include "viewer/SlideImageViewController.h"
#include "platform/foundation/Format.h"
#include "server/DemoData.h"
#include "server/FaultInjector.h"
#include "media/PicViewController.h"
#include "storage/facade/DownloadAlerts.h"
#include "storage/opening/FvrtFileDelegate.h"
#include "storage/files/FvrtFileInfo.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OfflineShortcutStore.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/opening/SlideListFile.h"
#include "media/QVAVPlayerViewController.h"
#include "media/sonvikViewController.h"

namespace qv::test {
namespace {

using Option = std::shared_ptr<OpenFileOption>;

// Takes the place of the folder screen that follows shortcuts. It notes the link's path and shows
// nothing, so a followed folder link reads as "nothing" in outcome and is proved by the noted
// path. Whether a target may be edited is answered from the record's canEdit.
class RecordingFolderScreen : public FvrtFileDelegate {
public:
    void fvrtFileOpen(const FvrtFileInfo& shortcut) override { opened.push_back(shortcut.linkFullPath); }
    bool editableFvrt(const fileInformation& target) override { return target.canEdit != 0; }
    std::vector<std::string> opened;
};

class OpenFileTest : public NavigationEmulatorTest {
protected:
    void TearDown() override {
        // Paths marked as uploading are taken back before the base tears down, while the
        // application is still there. A path left marked would make an online open of that file
        // end in an alert.
        for (const auto& path : uploading) application->removeUploadingFile(path);
        NavigationEmulatorTest::TearDown();
    }

    // A record of a My Folder file put on the server (or, offline, kept in the offline store).
    std::shared_ptr<fileInformation> serverFile(const std::string& name, int64_t kind, const std::string& content = "x") {
        // The key contains the id that the server gave the stored file, so the record made from it
        // can really be downloaded.
        const auto stored = file("", name, content);
        return recordOf("/FILE/" + stored.id + "/" + name, name, kind);
    }
    std::shared_ptr<fileInformation> offlineFile(const std::string& key, int64_t kind, const std::string& content = "x") {
        const std::string path = *Path::getOffLineLocalPath(key);
        EXPECT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path)));
        // An offline copy starts with a head of kOfflineHeadBytes, here filled with the letter h,
        // and the content follows. Readers have to skip the head: a copy made with "kept" must
        // show "kept" in the editor. fileSize counts the content alone, 4 in that example.
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, std::string(CloudServiceCommand::kOfflineHeadBytes, 'h') + content));
        auto kept = recordOf(key, pf::FileUtil::lastComponent(key), kind);
        kept->isOffLineMode = true;
        kept->fileSize = content.size();
        return kept;
    }
    // Nothing is stored here, so the key may lead nowhere, as the test of a missing sound needs.
    // The owner "ann" is also the user of these tests: a lock by ann does not stop editing, while
    // one by ben raises a question.
    static std::shared_ptr<fileInformation> recordOf(const std::string& key, const std::string& name, int64_t kind) {
        auto record = std::make_shared<fileInformation>();
        record->uk = key;
        record->displayName = name;
        record->fullPath = "/" + name;
        record->fileExt = kind;
        record->owner = "ann";
        record->canEdit = 1;
        return record;
    }

    // What the call left: an alert (answered with its first button unless told), a screen with
    // what it shows, or "nothing".
    std::string open(const std::shared_ptr<fileInformation>& file, Option option = nullptr, bool readonly = false) {
        StorageServiceLogic::openFile(file, std::move(option), readonly, navigation);
        return outcome();
    }
    std::string outcome(const std::string& answer = "") {
        driver.settle();
        // An alert is looked for first, then a presented screen, then the top of the stack. One
        // call handles one of these, so whatever the tapped button opens stays for the next call.
        // The text is put together before the tap, while the alert is still up.
        if (const auto alert = driver.visibleAlert()) {
            const std::string text = "alert " + alert->title() + " / " + alert->message();
            const std::string button = answer.empty() ? alert->actions().front()->title() : answer;
            EXPECT_TRUE(driver.tapAlertAction(button));
            driver.settle();
            return text;
        }
        if (const auto presented = navigation->presentedViewController()) {
            const std::string text = "presented " + describe(presented);
            // The screen is closed without animation once it has been described, so that the next
            // open starts from the home screen again.
            navigation->dismissViewControllerAnimated(false);
            driver.settle();
            return text;
        }
        const auto top = navigation->topViewController();
        if (top == home) return "nothing";
        const std::string text = describe(top);
        (void)navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        return text;
    }
    // The casts are tried in order. The recording, movie and slide branches return at once, while
    // the chat, picture, document and page viewer branches set the text and go on, so a later
    // match would replace it. A screen that no cast knows is described by its title.
    static std::string describe(const std::shared_ptr<pf::ViewController>& screen) {
        if (const auto memo = test::memoScreenText(screen)) return *memo;
        std::string text = screen->title();
        if (const auto chat = std::dynamic_pointer_cast<ChatEditViewController>(screen)) {
            // The view is loaded before the text field is read, so that the field has been built
            // by then.
            chat->loadViewIfNeeded();
            text = pf::format("ChatEditViewController | %@ | %@ | %@", chat->displayName(), chat->remoteFileUrl().value_or(""),
                              chat->contentsTextField()->text());
        }
        if (const auto picture = std::dynamic_pointer_cast<PicViewController>(screen)) {
            const auto shown = picture->currentInformation();
            text = pf::format("PicViewController | index %ld | %@", picture->picIndex(),
                              shown ? fileInformation::textOf(shown->uk) : std::string());
        }
        if (const auto recording = std::dynamic_pointer_cast<sonvikViewController>(screen)) {
            return pf::format("sonvikViewController | %@ | %@ | %@", recording->displayName(), recording->recordFilePath(),
                              std::string(recording->isOffline() ? "offline" : "online"));
        }
        if (const auto movie = std::dynamic_pointer_cast<QVAVPlayerViewController>(screen)) {
            return pf::format("QVAVPlayerViewController | %@ | %@", movie->player() ? movie->player()->url() : std::string(),
                              std::string(movie->isOffline() ? "offline" : "online"));
        }
        if (const auto document = std::dynamic_pointer_cast<DocViewController>(screen)) {
            const auto& opening = document->opening();
            text = pf::format("DocViewController | %@ | %@ | %@ | %@ | %@", opening.displayName, opening.fileuk.value_or(""),
                              std::string(opening.isEHTML ? "eHTML" : "web page"),
                              std::string(opening.isReadOnly ? "read-only" : "editable"),
                              std::string(opening.isOffline ? "offline" : "online"));
        }
        if (const auto slides = std::dynamic_pointer_cast<SlideImageViewController>(screen)) {
            return pf::format("SlideImageViewController | cache %@ | %@ | %lu slides", slides->isUseCache() ? "on" : "off",
                              slides->localPathOfCacheFile().value_or("no stem"), slides->slideLists().original().size());
        }
        if (const auto viewer = std::dynamic_pointer_cast<PdfImageViewController>(screen)) {
            std::string modes;
            // The three modes become three digits in order, so a viewer with just the first mode
            // on gives 100.
            for (const bool mode : {viewer->isSlideMode1(), viewer->isSlideMode2(), viewer->isSlideMode3()}) modes += mode ? "1" : "0";
            text = pf::format("PdfImageViewController | %ld pages | cache %@ | slide modes %@ | %@", viewer->pageCount(),
                              viewer->isUseCache() ? "on" : "off", modes, viewer->slideFileName().value_or(""));
        }
        return text;
    }
    static Option option(pf::StringMap texts) {
        auto made = std::make_shared<OpenFileOption>();
        made->texts = std::move(texts);
        return made;
    }

    // Paths that a test has marked as uploading. A test that marks one must add it here, or
    // TearDown will not take the mark back.
    std::vector<std::string> uploading;
};

TEST_F(OpenFileTest, TheChecksRefuseAskOrPassBeforeTheScreenOfTheKind) {
    const auto memo = serverFile("a.txt", 5, "hello");
    // The editor's line ends with the memo's text and the reader's line stops at the key, so the
    // expected text also tells which of the two screens opened.
    const std::string editor = "QVMemoEditViewController | a.txt | " + fileInformation::textOf(memo->uk) + " |  | hello";
    const std::string reader = "MemoEditViewController | a.txt | " + fileInformation::textOf(memo->uk);
    // Each case changes a copy, so the cases do not affect one another and memo itself stays as it
    // was for the checks after the table.
    auto with = [&memo](const std::function<void(fileInformation&)>& change) {
        auto copy = memo->copy();
        change(*copy);
        return copy;
    };
    struct Case {
        const char* what;
        std::shared_ptr<fileInformation> record;
        bool readonly;
        std::string expected;
    };
    // The copy with role 0 is opened read-only here and goes straight to the reader; without
    // read-only the same marks raise a question, which the next test covers.
    const Case cases[] = {
        {"a queued upload row", with([](auto& r) { r.fileExt = 16; }), false, "nothing"},
        {"copy role 1", with([](auto& r) { r.actionType = "COPY"; r.actionFileType = "1"; }), false, "nothing"},
        {"copy role 0, read-only", with([](auto& r) { r.actionType = "COPY"; r.actionFileType = "0"; }), true, reader},
        {"locked by the user", with([](auto& r) { r.lockUserId = "ann"; }), false, editor},
        {"editable", memo, false, editor},
        {"read-only", memo, true, reader},
    };
    for (const Case& c : cases) EXPECT_EQ(open(c.record, nullptr, c.readonly), c.expected) << c.what;

    // The mark is set after the table because the cases share memo's key and would be stopped by
    // it too. The offline record below has the same key and still opens.
    application->addUploadingFile(fileInformation::textOf(memo->uk));
    uploading.push_back(fileInformation::textOf(memo->uk));
    EXPECT_EQ(open(memo), "alert message_file_updating_please_try_again / ");
    const auto offlineMemo = offlineFile(fileInformation::textOf(memo->uk), 5, "kept");
    EXPECT_EQ(open(offlineMemo).substr(0, 24), "QVMemoEditViewController") << "an offline copy opens while it uploads";
}

TEST_F(OpenFileTest, QuestionsEndTheCallAndTheirAnswerReopensReadOnlyOnce) {
    auto copying = serverFile("c.txt", 5, "copy");
    copying->actionType = "COPY";
    copying->actionFileType = "0";
    // open answers the question with its first button, which here means going on read-only. The
    // screen that follows is left for the next call of outcome.
    EXPECT_EQ(open(copying), "alert message_question_readonly_open_for_copying / ");
    EXPECT_EQ(outcome(), "MemoEditViewController | c.txt | " + fileInformation::textOf(copying->uk));

    auto locked = serverFile("l.txt", 5, "lock");
    locked->lockUserId = "ben";
    locked->lockUserName = "Ben";
    // The caller's option is kept so that it can be checked afterwards: the note that the lock
    // question was asked must not be written into it, or a later open with the same option could
    // skip the question.
    const auto caller = option({{"slideFileName", "kept"}});
    EXPECT_EQ(open(locked, caller), "alert custom_question_locking_readonly_open / ");
    EXPECT_EQ(outcome(), "MemoEditViewController | l.txt | " + fileInformation::textOf(locked->uk)) << "asked once";
    EXPECT_FALSE(caller->isOn(OpenFileOption::kAlertShowedLockingReadonlyOpen)) << "the answer has an option of its own";

    // The service is called directly because open would tap the first button. Here the alert is
    // answered with cancel, after which no screen may follow.
    StorageServiceLogic::openFile(locked, nullptr, false, navigation);
    EXPECT_EQ(outcome("alert_cancel"), "alert custom_question_locking_readonly_open / ");
    EXPECT_EQ(outcome(), "nothing");
}

TEST_F(OpenFileTest, MemosOpenByTheirKindAndUpToTheLimit) {
    // The limit includes its own value: 100,000 characters open and 100,001 raise the alert.
    EXPECT_EQ(open(serverFile("max.txt", 5, std::string(100'000, 'a'))).substr(0, 24), "QVMemoEditViewController");
    EXPECT_EQ(open(serverFile("over.txt", 5, std::string(100'001, 'a'))), "alert alert / message_max_text_count");
    // Two-byte Shift_JIS characters count one unit each.
    std::string kana;
    // The 50,001 characters take 100,002 bytes, which is over the limit if bytes are counted and
    // well under it if characters are. The memo must open, so the check has to count after
    // decoding.
    for (int i = 0; i < 50'001; ++i) kana += "\x82\xa0";
    EXPECT_EQ(open(serverFile("kana.txt", 5, kana)).substr(0, 24), "QVMemoEditViewController");

    auto binder = serverFile("b.txt", 5, "binder");
    binder->isBinder = true;
    EXPECT_EQ(open(binder), "MemoCreateViewController | b.txt | " + fileInformation::textOf(binder->uk) + " | ");
    // The binder's screen is described without a text, so the content is checked in the settings,
    // where opening the file left it.
    EXPECT_EQ(settings->initialContentOfCurrentFile.get(), "binder");
    // The kind is 5 as for a memo, but the /CHATPLAIN key leads to the chat editor. Its text field
    // stays empty although the file holds text.
    const auto chat = offlineFile("/CHATPLAIN/room/t.txt", 5, "said");
    EXPECT_EQ(open(chat), "ChatEditViewController | t.txt | /CHATPLAIN/room/t.txt | ");
}

TEST_F(OpenFileTest, SoundsMoviesDocumentsAndOtherKinds) {
    auto caf = serverFile("v.caf", 6, "voice");
    // The local path is read after the open has run, since the download is what sets it. The file
    // at that path must then hold the content from the server.
    const std::string local = [&] {
        const std::string shown = open(caf);
        EXPECT_EQ(shown.substr(0, 22), "sonvikViewController |") << shown;
        return settings->localPathOfCurrentFile.get().value_or("");
    }();
    EXPECT_EQ(pf::FileUtil::readText(local).value_or(""), "voice");
    // This key has no file on the server. The alert must be all that comes, so the second outcome
    // finds the home screen.
    auto missing = recordOf("/FILE/nowhere/gone.caf", "gone.caf", 6);
    EXPECT_EQ(open(missing), "alert alert / file_not_exist") << "nothing opens after a failed download";
    EXPECT_EQ(outcome(), "nothing");

    // The kind is the same 6 as for the .caf file, yet this one goes to the movie player. The
    // name's extension decides, and in capitals too.
    const auto song = serverFile("s.MP3", 6, "song");
    // The service is called directly because open would dismiss the player before its play count
    // and address could be read. The outcome call further down does the dismissing.
    StorageServiceLogic::openFile(song, nullptr, false, navigation);
    driver.settle();
    const auto player = std::dynamic_pointer_cast<QVAVPlayerViewController>(navigation->presentedViewController());
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->player());
    EXPECT_EQ(player->player()->playCount(), 1) << "playing starts once the presentation is complete";
    EXPECT_EQ(player->player()->url(), "file://" + settings->localPathOfCurrentFile.get().value_or(""));
    EXPECT_EQ(outcome(), "presented QVAVPlayerViewController | " + player->player()->url() + " | online");

    struct Case {
        const char* name;
        int64_t kind;
        std::string expected;  // after the title
    };
    // t.TIFF and x.bin both have kind 0, so the extension decides between them: the first opens as
    // a document and the second, with an empty expectation, opens nothing.
    const Case cases[] = {
        {"p.pdf", 8, "web page | editable | online"},      {"e.ehtml", 23, "eHTML | editable | online"},
        {"h.html", 22, "web page | editable | online"},    {"t.TIFF", 0, "web page | editable | online"},
        {"w.doc", 7, "web page | editable | online"},      {"x.bin", 0, ""},
    };
    for (const Case& c : cases) {
        const auto document = serverFile(c.name, c.kind);
        const std::string expected = c.expected.empty() ? "nothing"
                                                        : "DocViewController | " + std::string(c.name) + " | " +
                                                              fileInformation::textOf(document->uk) + " | " + c.expected;
        EXPECT_EQ(open(document), expected) << c.name;
    }
    EXPECT_EQ(open(serverFile("d.xdw", 13, "doc")), "alert title_error / message_no_app_can_open1")
        << "kinds 11 to 13 go to another application";
}

TEST_F(OpenFileTest, PdfsOpenInThePageViewerWhenItIsOnAndFetchTheFileWhenNoPageCountCame) {
    // With this switch on, a PDF with a page count goes to the page viewer. The table of the test
    // before, which does not set it, expects p.pdf in DocViewController.
    record->enablePDFViewer = true;
    auto stored = file("", "r.pdf", "%PDF-1.4");
    // The server needs a picture of page 1 to answer the viewer's first request. The count of 2
    // pages set below reaches the viewer without a picture for page 2, as that page is not asked
    // for.
    const auto page = server->store().pagePath(stored.id, 1);
    std::filesystem::create_directories(page.parent_path());
    std::ofstream(page, std::ios::binary) << qvserver::DemoData::pagePicture(30, 40, 0x2060A0U);
    stored.pageCount = 2;
    server->store().update(stored);
    const auto pdf = recordOf("/FILE/" + stored.id + "/r.pdf", "r.pdf", 8);
    {
        // Opening writes caches only (the download history, the page images): no sync.
        qvtest::FileSystemRecorder recorder;
        EXPECT_EQ(open(pdf), "PdfImageViewController | 2 pages | cache on | slide modes 000 | ");
        // The flush makes the batch store's pending writes happen while the recorder is still
        // watching; left for later, they would escape the count of syncs.
        service->batchStore().flush();
        EXPECT_EQ(recorder.syncs(), 0) << recorder.describeSyncs();
    }
    EXPECT_EQ(settings->currentFileInfo.get(), pdf);
    EXPECT_EQ(targets().size(), 1u) << "the first page image only";

    // The record of requests is emptied so that the two counted below belong to the next open
    // alone.
    server->recorder().clear();
    qvserver::FaultRule noCount;
    // The rule blanks the page count header on a GET below /PDF and is used up after one answer.
    // The first download therefore comes without a count and the second, to the same address, with
    // its count of 2. The viewer then opens with its cache off.
    noCount.method = "GET";
    noCount.pathPattern = "/PDF*";
    noCount.headers = {{"x-xqs-pdf-page-count", ""}};
    noCount.remaining = 1;
    server->faults().add(noCount);
    // A mode is on when its text is "1". The "yes" given for the second mode does not count, hence
    // 100.
    EXPECT_EQ(open(pdf, option({{"isSlideMode1", "1"}, {"isSlideMode2", "yes"}, {"slideFileName", "/FILE/n.slist"}})),
              "PdfImageViewController | 2 pages | cache off | slide modes 100 | /FILE/n.slist");
    ASSERT_EQ(targets().size(), 2u) << ::testing::PrintToString(targets());
    EXPECT_EQ(targets()[1], targets()[0]) << "the second download asks again, past the cache";

    // The page viewer is still switched on here, yet an offline PDF goes to the document screen,
    // and read-only.
    const auto offlinePdf = offlineFile("/FILE/o.pdf", 8, "%PDF-1.4");
    EXPECT_EQ(open(offlinePdf), "DocViewController | o.pdf | /FILE/o.pdf | web page | read-only | offline");
}

TEST_F(OpenFileTest, ReadsOfOfflineCopiesAreLoggedExceptPicturesAndShortcuts) {
    record->disableOffLineLog = false;
    ASSERT_TRUE(hub->offlineLog);
    (void)open(offlineFile("/FILE/Docs/o.pdf", 8, "%PDF"));
    auto entries = hub->offlineLog->logNeedUploadArray();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("folder_name_offlinefolder2/folder_name_myfolder2/o.pdf"), std::string::npos) << entries[0];
    hub->picArray.clear();
    // Not in the hub's list: shown as a list of its own. The picture's read is the viewer's to
    // note (it loads an offline copy whole as it shows it), once, not the dispatcher's.
    const pf::Bytes png = pf::Image::blank(4, 4).pngData();
    EXPECT_EQ(open(offlineFile("/FILE/p.png", 2, std::string(png.begin(), png.end()))),
              "PicViewController | index 0 | /FILE/p.png");
    // The log is not emptied between the opens: the PDF left one entry, the picture adds one, and
    // the shortcut below must leave the total at 2.
    EXPECT_EQ(hub->offlineLog->logNeedUploadArray().size(), 2u);
    (void)open(offlineFile("/FILE/s.fvrt", 21, "<FavoriteInfo/>"));
    EXPECT_EQ(hub->offlineLog->logNeedUploadArray().size(), 2u);
}

TEST_F(OpenFileTest, PicturesOpenAtTheirPlaceOrAloneAndSlideListsOnlyOnline) {
    const auto first = serverFile("1.png", 2);
    const auto second = serverFile("2.png", 2);
    hub->picArray = {first, second};
    // The index is the record's place in the hub's list, so the second of two pictures opens at 1
    // with the list unchanged.
    EXPECT_EQ(open(second), "PicViewController | index 1 | " + fileInformation::textOf(second->uk));
    // This picture would have index 0 in the full list as well. The size of 1 checked below is
    // what shows that the list was replaced by the picture alone.
    EXPECT_EQ(open(first, option({{"willOpenChatTempFile", "1"}})),
              "PicViewController | index 0 | " + fileInformation::textOf(first->uk));
    EXPECT_EQ(hub->picArray.size(), 1u);

    const std::string slides =
        "<SlideListInfo><PDF><FullPath><![CDATA[/FILE/x.pdf]]></FullPath><Slide><SlideNum>2</SlideNum>"
        "<PDFPageNo>1</PDFPageNo></Slide></PDF></SlideListInfo>";
    const auto list = serverFile("s.slist", 25, slides);
    // The version is the one thing that differs between this open and the later online one, so it
    // alone explains why no screen comes.
    config->currentServerVersion.set("2.6");
    EXPECT_EQ(open(list), "nothing") << "an edition without 2.7";
    config->currentServerVersion.set("2.7");
    // The version is already 2.7 at this point, so being offline is what keeps the list from
    // opening.
    EXPECT_EQ(open(offlineFile("/FILE/o.slist", 25, slides)), "nothing") << "offline";
    server->recorder().clear();
    EXPECT_EQ(open(list).substr(0, 24), "SlideImageViewController");
    EXPECT_EQ(settings->initialContentOfCurrentFile.get(), slides);
    // The request joins /PDF and the path from the list, and PDFPageNo 1 becomes pageno=1. The
    // SlideNum of 2 plays no part in the address.
    EXPECT_EQ(targets().back(), "GET /PDF/FILE/x.pdf?pageno=1") << "the first slide's page image";
    EXPECT_EQ(header("/PDF", "x-xqs-by-key"), "0");
}

// ---- shortcuts

class ShortcutOpenTest : public OpenFileTest {
protected:
    // The path stands in a CDATA section and may contain characters such as an ampersand. The key
    // and the owner are inserted as they are and must not contain any that XML treats specially.
    static std::string shortcutXml(int64_t type, const std::string& path, const std::string& key,
                                   const std::string& owner = "") {
        return "<FavoriteInfo><linkType>" + std::to_string(type) + "</linkType><linkFullPath><![CDATA[" + path +
               "]]></linkFullPath><resourceUrl>" + key + "</resourceUrl><owner>" + owner + "</owner></FavoriteInfo>";
    }
    Option withFolderScreen(pf::StringMap texts = {}) {
        auto made = option(std::move(texts));
        made->fvrtdelegate = folderScreen;
        return made;
    }
    // The fixture keeps the screen itself, so a test can read the noted paths after the option
    // that carried it is gone.
    std::shared_ptr<RecordingFolderScreen> folderScreen = std::make_shared<RecordingFolderScreen>();
};

TEST_F(ShortcutOpenTest, ShortcutsResolveToTheirTargets) {
    const auto target = serverFile("target.txt", 5, "aim");
    const std::string targetKey = fileInformation::textOf(target->uk);
    struct Case {
        const char* what;
        std::string xml;
        std::string owner;
        pf::StringMap texts;
        std::string expected;
        std::vector<std::string> openedFolders;
    };
    // Types 0 and 1 are used here for online links, to a folder and to a file. My Folder links are
    // refused if either the shortcut's owner or the owner named inside it is ben. When the
    // target's folder is asked for, the folder screen is handed the path of the target, not that
    // of its folder.
    const Case cases[] = {
        {"no path and no key", "<FavoriteInfo><linkType>1</linkType></FavoriteInfo>", "ann", {},
         "alert title_error / message_unknown_shortcut", {}},
        {"not XML", "not xml", "ann", {}, "alert title_error / message_unknown_shortcut", {}},
        {"another user's My Folder by the file's owner", shortcutXml(0, "/FOLDER/x", "/FOLDER/x"), "ben", {},
         "alert  / message_can_not_enter_for_other_user_myfoler", {}},
        {"another user's My Folder by the link's owner", shortcutXml(0, "/FOLDER", "/FOLDER", "ben"), "ann", {},
         "alert  / message_can_not_enter_for_other_user_myfoler", {}},
        {"a folder link", shortcutXml(0, "/FOLDER/Docs", "/FOLDER/Docs", "ann"), "ann", {}, "nothing", {"/FOLDER/Docs"}},
        {"a link type beyond 3", shortcutXml(7, "/FOLDER/Docs", "/FOLDER/Docs"), "ann", {}, "nothing", {}},
        {"a missing target", shortcutXml(1, "/FOLDER/gone.txt", "/FILE/nothing/gone.txt"), "ann", {},
         "alert message_file_deleted_please_check / ", {}},
        {"the target's folder", shortcutXml(1, "/FOLDER/target.txt", targetKey), "ann", {{"isFvrtFileOpenUpFolder", "1"}},
         "nothing", {"/FOLDER/target.txt"}},
        {"the target", shortcutXml(1, "/FOLDER/target.txt", targetKey), "ann", {},
         "QVMemoEditViewController | target.txt | " + targetKey + " |  | aim", {}},
    };
    int made = 0;
    for (const Case& c : cases) {
        // The cases share one folder screen, so its notes are emptied before each of them.
        folderScreen->opened.clear();
        // The counter gives every case a file name of its own, s1.fvrt, s2.fvrt and so on, so that
        // no case can be mistaken for another.
        auto shortcut = serverFile("s" + std::to_string(++made) + ".fvrt", 21, c.xml);
        // This replaces the owner "ann" that recordOf sets, which the case with ben's shortcut
        // depends on.
        shortcut->owner = c.owner;
        EXPECT_EQ(open(shortcut, withFolderScreen(c.texts)), c.expected) << c.what;
        EXPECT_EQ(folderScreen->opened, c.openedFolders) << c.what;
    }
}

TEST_F(ShortcutOpenTest, SendingRefusedOpensTheTargetInItsViewerAndAGoneScreenReadsOnly) {
    const auto target = serverFile("target.txt", 5, "aim");
    const std::string xml = shortcutXml(1, "/FOLDER/target.txt", fileInformation::textOf(target->uk));
    // The option asks for the target to be sent to another application. With sending disabled the
    // shortcut still opens, in the editor that a direct open would use.
    record->disableSendFileToOtherApp = true;
    const auto shortcut = serverFile("s.fvrt", 21, xml);
    EXPECT_EQ(open(shortcut, withFolderScreen({{"isFvrtFileOpenOtherApp", "1"}})).substr(0, 24), "QVMemoEditViewController");
    EXPECT_EQ(open(shortcut, option({})).substr(0, 22), "MemoEditViewController") << "no folder screen: read-only";
}

TEST_F(ShortcutOpenTest, OfflineTargetsOutsideAKeptJobDeleteAnOfflineShortcut) {
    auto engine = std::make_shared<OffLineBatchThread>();
    auto job = std::make_shared<JobObject>();
    job->folderName = "Docs";
    job->folderType = 0;
    // The job for Docs exists but is switched off, so neither the folder link nor the file link
    // below it finds a kept target.
    job->isDel = true;
    engine->targetList = {job};
    // The hub is given an engine made for this test, so the two refreshes counted at the end come
    // from the two shortcuts below.
    hub->offlineThread.set(engine);
    int refreshes = 0;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        std::string(DownloadAlerts::kFolderNeedRefresh), [&refreshes](const pf::Notification&) { ++refreshes; });

    const struct {
        int64_t type;
        const char* title;
    } cases[] = {{2, "message_folder_all_deleted"}, {3, "message_file_deleted_please_check"}};
    for (const auto& c : cases) {
        const std::string name = "s" + std::to_string(c.type) + ".fvrt";
        const std::string xml = shortcutXml(c.type, "/FOLDER/Docs/a.txt", "/FILE/x/a.txt");
        ASSERT_EQ(OfflineShortcutStore::write(name, pf::Bytes(xml.begin(), xml.end()), true), OfflineShortcutStore::Write::written);
        auto shortcut = recordOf("/OFFLINEFOLDER/.Favorite./" + name, name, 21);
        shortcut->isOffLineMode = true;
        // The full path has to be the shortcut's real place in the device's shortcut folder. It is
        // the file whose deletion is checked, and the record at the end shows that a path
        // elsewhere is left alone.
        shortcut->fullPath = *OfflineShortcutStore::pathOf(name);
        EXPECT_EQ(open(shortcut, withFolderScreen()), std::string("alert ") + c.title + " / ");
        EXPECT_FALSE(pf::FileUtil::exists(fileInformation::textOf(shortcut->fullPath))) << "the shortcut goes";
    }
    EXPECT_EQ(engine->fvrtRefreshes(), 2);
    EXPECT_EQ(refreshes, 2);

    // A shortcut whose local file lies outside the device's shortcut folder is unreadable: nothing goes.
    auto outside = offlineFile("/FOLDER/Docs/s.fvrt", 21, shortcutXml(2, "/FOLDER/Docs", "/FOLDER/Docs"));
    outside->fullPath = *Path::getOffLineLocalPath("/FOLDER/Docs/s.fvrt");
    EXPECT_EQ(open(outside, withFolderScreen()), "nothing");
    EXPECT_TRUE(pf::FileUtil::exists(fileInformation::textOf(outside->fullPath)));
    // The observer refers to the local counter, so it is removed before that variable goes out of
    // scope.
    pf::NotificationCenter::defaultCenter().removeObserver(token);
}

// The offline engine keeps "Docs" with its listing, the listing of "Docs/Deep" (not of
// "Docs/Loose", which "Docs" does not list) and the copy of "x.txt" in "Docs"; "y.txt" is listed
// in "Docs" without a copy.
TEST_F(ShortcutOpenTest, OfflineTargetsOpenOnlyWhenTheirJobsMapKeepsThem) {
    const std::string x = "/FILE/00000000000000001abcdef/x.txt";
    const std::string y = "/FILE/00000000000000002abcdef/y.txt";
    auto listing = [](const std::string& path, FileInfoList rows) {
        auto command = CommandFactory::makeLsCommand(path);
        command->output().fileInfo = std::make_shared<FileInfoList>(std::move(rows));
        command->commandRes = ResultCode::kSuccess;
        return command;
    };
    auto kept = offlineFile(x, 5, "kept");
    kept->fileType = 0;
    auto listedOnly = recordOf(y, "y.txt", 5);
    auto deep = recordOf("/FOLDER/Docs/Deep", "Deep", 15);
    deep->fileType = 1;
    auto docs = std::make_shared<JobObject>();
    docs->folderName = "Docs";
    docs->folderType = 0;
    // The map decides what counts as kept. x.txt has a row in Docs and an entry of its own, while
    // y.txt has just the row. Loose has a listing, but no row in Docs leads to it.
    docs->data->fileMapData = {{"/FOLDER/Docs", listing("/FOLDER/Docs", {kept, listedOnly, deep})},
                               {"/FOLDER/Docs/Deep", listing("/FOLDER/Docs/Deep", {})},
                               {"/FOLDER/Docs/Loose", listing("/FOLDER/Docs/Loose", {})},
                               {x, listing(x, {})}};
    auto engine = hub->offlineThread.get();
    ASSERT_TRUE(engine);
    engine->targetList = {docs};

    const std::string folderGone = "alert message_folder_all_deleted / ";
    const std::string fileGone = "alert message_file_deleted_please_check / ";
    const std::string keptOpened = "QVMemoEditViewController | x.txt | " + x + " |  | kept";
    // Type 2 links to a folder and type 3 to a file. For a file, the path names the folder that
    // should hold it and the key names the file, so both must fit: the right key with the folder
    // Deep, whose listing is empty, counts as deleted. A key that runs on past the kept one still
    // finds the copy.
    const struct {
        const char* what;
        int64_t type;
        std::string path;
        std::string key;
        std::string expected;
        std::vector<std::string> openedFolders;
    } cases[] = {
        {"the job's folder", 2, "/FOLDER/Docs", "/FOLDER/Docs", "nothing", {"/FOLDER/Docs"}},
        {"a folder listed on its way", 2, "/FOLDER/Docs/Deep", "/FOLDER/Docs/Deep", "nothing", {"/FOLDER/Docs/Deep"}},
        {"a folder its parent does not list", 2, "/FOLDER/Docs/Loose", "/FOLDER/Docs/Loose", folderGone, {}},
        {"a folder of no job", 2, "/FOLDER/Other", "/FOLDER/Other", folderGone, {}},
        {"a Share Folder of that name", 2, "/SHAREFOLDER/Docs", "/SHAREFOLDER/Docs", folderGone, {}},
        {"a kept file, read from its copy", 3, "/FOLDER/Docs", x, keptOpened, {}},
        {"a kept file by a longer key", 3, "/FOLDER/Docs", x + "-renamed", keptOpened, {}},
        {"a file listed without its copy", 3, "/FOLDER/Docs", y, fileGone, {}},
        {"a kept file in a folder not holding it", 3, "/FOLDER/Docs/Deep", x, fileGone, {}},
        {"a kept file in a folder not kept", 3, "/FOLDER/Docs/Gone", x, fileGone, {}},
    };
    int made = 0;
    for (const auto& c : cases) {
        folderScreen->opened.clear();
        // The shortcut itself is read from the server; it is the target that has to be found in
        // the offline store.
        const auto shortcut = serverFile("s" + std::to_string(++made) + ".fvrt", 21, shortcutXml(c.type, c.path, c.key, "ann"));
        EXPECT_EQ(open(shortcut, withFolderScreen()), c.expected) << c.what;
        EXPECT_EQ(folderScreen->opened, c.openedFolders) << c.what;
    }
    // This comes last because it switches off the job that the table relies on. The link that
    // opened in the first case now counts as gone, though the map is unchanged.
    docs->isDel = true;
    EXPECT_EQ(open(serverFile("off.fvrt", 21, shortcutXml(2, "/FOLDER/Docs", "/FOLDER/Docs"))), folderGone) << "switched off";
}

// ---- the openers by themselves

TEST_F(OpenFileTest, OpenersGiveTheirScreensWhatTheyNeed) {
    auto memo = recordOf("/FILE/k/Memo/a.txt", "a.txt", 5);
    // The key has an extra part, k, that this path lacks. That lets the check at the end of this
    // memo's steps tell which of the two the remote path was built from.
    memo->fullPath = "/Memo/a.txt";
    StorageServiceLogic::openMemoViewer(memo, std::nullopt, true, navigation);
    EXPECT_EQ(outcome(), "MemoEditViewController | a.txt | /FILE/k/Memo/a.txt") << "read-only, no text";
    // The remote path is cleared so that the value checked below must come from the binder opener.
    // It is "/FILE" followed by fullPath, and it is set even though no screen opens.
    settings->remotePathOfCurrentFile.set(std::nullopt);
    StorageServiceLogic::openBinderMemoViewer(memo, "text", false, navigation);
    EXPECT_EQ(outcome(), "nothing") << "not a binder";
    EXPECT_EQ(settings->remotePathOfCurrentFile.get(), "/FILE/Memo/a.txt");

    const auto slideList = recordOf("/FILE/k/s.slist", "s.slist", 25);
    // The stem of the cached pages comes from the local path set here. With the cache on,
    // "_p0.jpg" is cut off and /tmp/pdf/abc remains; a path without that page part gives no stem.
    // With the cache off, the stem is the same folder with the list's own name.
    auto slides = [&](const std::string& local, bool cache) {
        settings->localPathOfCurrentFile.set(local);
        OpenFileOption slideOption;
        slideOption.texts = {{"isOpenSlideFile", "1"}};
        StorageServiceLogic::openPdfImageViewer(slideList, cache, navigation, slideOption);
        return outcome();
    };
    EXPECT_EQ(slides("/tmp/pdf/abc_p0.jpg", true), "SlideImageViewController | cache on | /tmp/pdf/abc | 0 slides");
    EXPECT_EQ(slides("/tmp/pdf/abc_p0.jpg", false), "SlideImageViewController | cache off | /tmp/pdf/s.slist | 0 slides");
    EXPECT_EQ(slides("/tmp/pdf/abc.jpg", true), "SlideImageViewController | cache on | no stem | 0 slides");
    EXPECT_EQ(settings->currentFileInfo.get(), slideList);
}

TEST_F(OpenFileTest, AMemoFileOpenedByItselfAsksAboutALockAndKeepsItsText) {
    auto memo = serverFile("m.txt", 5, "memo");
    memo->lockUserId = "ben";
    memo->lockUserName = "Ben";
    // Unlike openFile, this call leaves opening to its caller. Answering the question brings no
    // screen, but the record and the text are kept in the settings.
    StorageServiceLogic::openMemoFile(memo, false, OpenFileOption{});
    EXPECT_EQ(outcome(), "alert custom_question_locking_readonly_open / ");
    EXPECT_EQ(settings->readOnlyInfo.get(), memo);
    EXPECT_EQ(settings->initialContentOfCurrentFile.get(), "memo");
    EXPECT_EQ(outcome(), "nothing") << "it opens no screen";
    // The limit of 100,000 characters holds on this way in as well.
    StorageServiceLogic::openMemoFile(serverFile("big.txt", 5, std::string(100'001, 'm')), false, OpenFileOption{});
    EXPECT_EQ(outcome(), "alert alert / message_max_text_count");
}

// Slide and page numbers count from 1 in the text and from 0 once read. The slides stand there as
// 3, 5, 1 and come out as 0, 2, 4, so PDF page 4 of slide 1 comes first as d.pdf#3@0. A picture
// has no page number and gets 0, and the unknown element is passed over.
TEST(SlideListFileTest, PagesSortBySlideNumberAndBadTextHasNone) {
    const std::string xml =
        "<SlideListInfo><Picture><FullPath>/FILE/p.png</FullPath><SlideNum>3</SlideNum></Picture>"
        "<Other/><PDF><FullPath><![CDATA[/FILE/d.pdf]]></FullPath><Slide><SlideNum>5</SlideNum><PDFPageNo>2</PDFPageNo>"
        "</Slide><Slide><SlideNum>1</SlideNum><PDFPageNo>4</PDFPageNo></Slide></PDF></SlideListInfo>";
    std::vector<std::string> read;
    for (const auto& page : SlideListFile::pagesOf(xml)) {
        read.push_back(page->fullPathPDF + "#" + std::to_string(page->indexPageNo) + "@" + std::to_string(page->slideNum) +
                       (page->isImagePIC ? "p" : ""));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"/FILE/d.pdf#3@0", "/FILE/p.png#0@2p", "/FILE/d.pdf#1@4"}));
    EXPECT_EQ(SlideListFile::firstPageOf(xml)->slideNum, 0);
    // Text that is not XML and a list without entries both give no first page, so a caller has to
    // check the result before using it.
    EXPECT_FALSE(SlideListFile::firstPageOf("/FILE/Docs/Quarterly report.pdf\n"));
    EXPECT_FALSE(SlideListFile::firstPageOf("<SlideListInfo/>"));
}

}  // namespace
}  // namespace qv::test
