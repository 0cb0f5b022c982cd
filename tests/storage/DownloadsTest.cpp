/*
 * Runs the download calls of StorageServiceLogic against an in-process server and against offline
 * copies on disk. A Download or a fileInformation record says what to fetch, and the outcome is
 * checked on several sides: the result code, the alert shown, the bytes or file delivered, the
 * refresh notification and the requests the server recorded. Failures are produced by a fault rule
 * on the server, by a forced loss of network or by unusable offline copies. The cancel flag and
 * the notification centre are shared by the process, so the fixture resets the one and leaves the
 * other before the next test.
 */
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/time/RunLoop.h"
#include "storage/facade/DownloadAlerts.h"
#include "server/WireText.h"
#include "storage/opening/PageRequestPath.h"
#include "storage/opening/PdfInfoModel.h"
#include "support/ExifFixture.h"
#include "viewer/PageViewerState.h"
#include "viewer/PdfPageSource.h"

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace qv::test {
namespace {

// A plain JPEG of the size, in points at scale 1.
pf::Bytes jpegOfSize(double width, double height) {
    // One flat colour fills the whole picture, because the tests that use it look at its size and
    // not at its pixels.
    pf::BitmapContext context({width, height}, 1, true);
    context.setFillColor(pf::Color(0.3, 0.5, 0.8));
    context.fillRect({0, 0, width, height});
    return context.image().jpegData(0.8);
}

std::string text(const pf::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The defaults describe an online download of unknown size that may show alerts. Setting
// pageViewer marks it as coming from a page viewer, which silences them.
FileDownloads::Download at(const std::string& path, int64_t size = 0, bool offline = false, bool pageViewer = false) {
    FileDownloads::Download download;
    download.serverPath = path;
    download.targetFileSize = size;
    download.offlineFile = offline;
    download.isPDFView = pageViewer;
    return download;
}

// Fixture that counts refresh notifications and can make the server fail, store documents with
// page images, or place offline copies where the downloads look for them.
class DownloadsTest : public FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        // The callback holds this, so TearDown has to remove the observer. Otherwise a
        // notification from a later test would write into a fixture that no longer exists.
        refreshObserver = pf::NotificationCenter::defaultCenter().addObserver(
            std::string(DownloadAlerts::kFolderNeedRefresh), [this](const pf::Notification& note) {
                ++refreshes;
                refreshObject = note.object;
            });
    }
    void TearDown() override {
        pf::NotificationCenter::defaultCenter().removeObserver(refreshObserver);
        // The flag is static, so a cancel left pressed would reach the downloads of the next test.
        RequestWait::setCancelPressed(false);
        FacadeEmulatorTest::TearDown();
    }

    // Replaces the rules already set, so one fault is in force at a time. It answers GET requests
    // alone; uploads and other actions still reach the real server code.
    void fault(int status, const std::string& body, const std::string& path = "*") {
        server->faults().clear();
        qvserver::FaultRule rule;
        rule.method = "GET";
        rule.pathPattern = path;
        rule.status = status;
        rule.body = body;
        server->faults().add(rule);
    }

    // A document with page images of the given bytes, at "/FILE/<name>".
    qvserver::StoredObject documentWithPages(const std::string& name, const std::vector<pf::Bytes>& pages) {
        // The PDF itself is a stub. What the tests fetch are the page images, which are written to
        // the files where the store looks for them.
        auto stored = file("", name, "%PDF-1.4\n%%EOF\n");
        for (size_t page = 0; page < pages.size(); ++page) {
            // Page files are numbered from 1 and the vector from 0, so the first image goes to
            // page 1.
            const auto path = server->store().pagePath(stored.id, static_cast<int>(page + 1));
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pages[page].data()),
                                                        static_cast<std::streamsize>(pages[page].size()));
        }
        stored.pageCount = static_cast<int>(pages.size());
        // stored is a local object, so the page count has to be handed back to the store before
        // the server can see it.
        server->store().update(stored);
        return stored;
    }

    // The display name is the last part of the key, as for an ordinary file. A test that needs the
    // two to differ sets displayName afterwards. The PDF tests pass 8 as fileExt.
    static std::shared_ptr<fileInformation> recordOf(const std::string& key, int64_t fileExt = 0) {
        auto record = std::make_shared<fileInformation>();
        record->uk = key;
        record->displayName = pf::FileUtil::lastComponent(key);
        record->fileExt = fileExt;
        return record;
    }

    // An offline copy: a 100-byte head, then the content.
    static std::string offlineCopy(const std::string& serverPath, const pf::Bytes& content, size_t headBytes = 100) {
        const std::string path = *Path::getOffLineLocalPath(serverPath);
        EXPECT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path)));
        // The head is filler that a reader must skip. With headBytes at 99 the copy is one byte
        // shorter than a full head, which makes it unusable.
        pf::Bytes stored(headBytes, 'h');
        stored.insert(stored.end(), content.begin(), content.end());
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, stored));
        return path;
    }

    pf::ObserverToken refreshObserver;
    int refreshes = 0;
    const void* refreshObject = nullptr;
};

TEST_F(DownloadsTest, FailuresShowTheAlertOfEachKindOfDownload) {
    file("", "a.txt", "content");
    const std::string updating = "<Error><Code>FileStatusError_updating</Code></Error>";
    struct Case {
        int status;
        std::string body;
        int64_t result;
        const char* fileAlert;
        const char* imageAlert;
        const char* thumbnailAlert;
    };
    // The table below keeps raw pointers into this string, so it has to live as long as the rows
    // do.
    const std::string photo = "warning / get_photo_failed";
    // Texts read as "title / message". With status 409 the code in the body decides: an updating
    // file gives the same alert in all three columns, while a copy source or target is named for a
    // file and becomes the general photo warning for pictures. For PE005 the thumbnail shows the
    // device message like the file does, but the image shows the photo warning.
    const Case cases[] = {
        {404, "", 9, "alert / file_not_exist", "alert / file_not_exist", "alert / file_not_exist"},
        {409, updating, 7, "message_file_updating_please_try_again / ", "message_file_updating_please_try_again / ",
         "message_file_updating_please_try_again / "},
        {409, "<Error><Code>FileStatusError_isCopySource</Code></Error>", 23, "FileCopySourceErrorMessage / ",
         photo.c_str(), photo.c_str()},
        {409, "<Error><Code>FileStatusError_isCopyDest</Code></Error>", 24, "FileCopyDestErrorMessage / ", photo.c_str(),
         photo.c_str()},
        {400, "<Error><Code>InvalidArgument</Code></Error>", 26, "message_error_bad_requst_400 / ",
         "message_error_bad_requst_400 / ", "message_error_bad_requst_400 / "},
        {400, "", 27, "message_network_error_ex_css / ", "message_network_error_ex_css / ",
         "message_network_error_ex_css / "},
        {401, "<Error><Code>PE005</Code></Error>", 16, " / message_device_failed", photo.c_str(),
         " / message_device_failed"},
        {500, "", 19, "warning / download_file_failed", photo.c_str(), photo.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        fault(c.status, c.body);
        // Counted anew for each row, so that the three calls below can add up to exactly 3 when
        // the file is updating.
        refreshes = 0;
        pf::Bytes data;
        FileDownloads::Download download = at("/FILE/a.txt", 7);
        EXPECT_EQ(StorageServiceLogic::downloadFile(&data, download, std::nullopt).res, c.result);
        // The alert is read straight after each call, before another download can show its own.
        EXPECT_EQ(alertText(), c.fileAlert);
        EXPECT_EQ(StorageServiceLogic::downloadImage("/FILE/a.txt", 7, std::nullopt, false)->res, c.result);
        EXPECT_EQ(alertText(), c.imageAlert);
        EXPECT_EQ(StorageServiceLogic::downloadThumbnailImage("/FILE/a.txt", 512, std::nullopt, false, false, false)->res,
                  c.result);
        EXPECT_EQ(alertText(), c.thumbnailAlert);
        EXPECT_EQ(refreshes, c.result == 7 ? 3 : 0) << "the file, the image and the thumbnail ask for a refresh";
        if (c.result == 7) {
            EXPECT_EQ(refreshObject, commonAppDelegate::object().get());
        }

        // The same request fails with the same code; the switch changes whether the user is told,
        // not what the caller gets.
        download.isPDFView = true;
        EXPECT_EQ(StorageServiceLogic::downloadFile(&data, download, std::nullopt).res, c.result);
        EXPECT_EQ(alertText(), "(none)") << "a page viewer shows no alert";
    }
    // With the faults gone and the file in place, the failure can come from the network state
    // alone. It gives 3 and its own alert.
    server->faults().clear();
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    pf::Bytes data;
    EXPECT_EQ(StorageServiceLogic::downloadFile(&data, at("/FILE/a.txt"), std::nullopt).res, 3);
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
}

TEST_F(DownloadsTest, AnUpdatingFileNeedsNoRefreshWhenTheSettingsSaySoAndAPageImageNeverAlerts) {
    fault(409, "<Error><Code>FileStatusError_updating</Code></Error>");
    // The setting holds back the refresh and nothing else: the alert for the updating file is
    // still shown.
    settings->isNotRefreshWhenOpenUpdatedFile = true;
    pf::Bytes data;
    EXPECT_EQ(StorageServiceLogic::downloadFile(&data, at("/FILE/a.txt"), std::nullopt).res, 7);
    EXPECT_EQ(alertText(), "message_file_updating_please_try_again / ");
    // isPDFView is not set here, so the silence comes from the path, which asks for a page image
    // under /PDF/ with a page number.
    EXPECT_EQ(StorageServiceLogic::downloadFile(&data, at("/PDF/FILE/a.pdf?pageno=2"), std::nullopt).res, 7);
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_EQ(refreshes, 0);
}

TEST_F(DownloadsTest, ContentComesIntoMemoryOrAFileWithTheApiVersionOfMemoAndChatPaths) {
    file("", "a.txt", "hello");
    pf::Bytes data;
    EXPECT_EQ(StorageServiceLogic::downloadFile(&data, at("/FILE/a.txt", 5), std::nullopt).res, 1);
    EXPECT_EQ(text(data), "hello");
    const std::string local = Path::fullPathOfTempFile("copy.txt");
    // The bytes may end up in another file than the one asked for. localFileMoved then names it,
    // and an empty value means that the given path holds them.
    const CloudResponse toFile = StorageServiceLogic::downloadFileToFile(local, at("/FILE/a.txt", 5));
    EXPECT_EQ(toFile.res, 1);
    EXPECT_EQ(text(*pf::FileUtil::read(toFile.localFileMoved.empty() ? local : toFile.localFileMoved)), "hello");

    std::string remembered;
    // The callback has run by the time the call returns, since the text is checked on the next
    // line.
    StorageServiceLogic::downloadFileToMemory(*recordOf("/FILE/a.txt"), [&](const pf::Bytes& bytes) { remembered = text(bytes); });
    EXPECT_EQ(remembered, "hello");

    // Results are ignored in this loop, because the first two paths name files that were never
    // stored. The requests are recorded all the same, and only their version header matters.
    server->recorder().clear();
    for (const char* path : {"/MEMOFILE/m.txt", "/CHATPLAIN/c.txt", "/FILE/a.txt"}) {
        (void)StorageServiceLogic::downloadFile(&data, at(path, 0, false, true), std::nullopt);
    }
    // Memo paths ask for version 2.0 and chat paths for 2.1. An ordinary file sends no version
    // header at all.
    EXPECT_EQ(header("/MEMOFILE/", "x-xqs-api-version"), "2.0");
    EXPECT_EQ(header("/CHATPLAIN/", "x-xqs-api-version"), "2.1");
    EXPECT_EQ(header("/FILE/a.txt", "x-xqs-api-version"), "<none>");
}

TEST_F(DownloadsTest, TheFirstPageSwitchIsUsedUpOnlyByAFirstPageImage) {
    pf::Bytes data;
    settings->isNotUseCacheForPDFFirst = true;
    // Near misses that must leave the switch on: a PDF without a page, another page, page 1
    // outside the PDF paths, and page 12, which a search for "pageno=1" as a mere prefix would
    // accept.
    for (const char* path : {"/FILE/a.pdf", "/PDF/FILE/a.pdf?pageno=2", "/FOLDER/x?pageno=1", "/SHAREPDF/SHAREFILE/a.pdf?pageno=12"}) {
        (void)StorageServiceLogic::downloadFile(&data, at(path, 0, false, true), std::nullopt);
        EXPECT_TRUE(settings->isNotUseCacheForPDFFirst.load()) << path;
    }
    (void)StorageServiceLogic::downloadFile(&data, at("/SHAREPDF/SHAREFILE/a.pdf?pageno=1", 0, false, true),
                                            std::nullopt);
    // The switch works once: the first page of a shared PDF turns it off. It is set again below to
    // show that the plain /PDF/ form does the same.
    EXPECT_FALSE(settings->isNotUseCacheForPDFFirst.load());
    settings->isNotUseCacheForPDFFirst = true;
    (void)StorageServiceLogic::downloadFile(&data, at("/PDF/FILE/a.pdf?pageno=1", 0, false, true),
                                            std::nullopt);
    EXPECT_FALSE(settings->isNotUseCacheForPDFFirst.load());
}

TEST_F(DownloadsTest, APdfOpensAsItsFirstPageImageAndALargeOneIsHalved) {
    record->enablePDFViewer = true;
    // Both pictures are 3000 high, so the longer side alone does not decide. 3000 by 3000 is
    // halved to 1500 by 1500, while 2900 by 3000 keeps its size.
    documentWithPages("big.pdf", {jpegOfSize(3000, 3000)});
    documentWithPages("tall.pdf", {jpegOfSize(2900, 3000)});
    struct Case {
        const char* key;
        pf::Size shown;
    };
    for (const Case& c : {Case{"/FILE/big.pdf", {1500, 1500}}, Case{"/FILE/tall.pdf", {2900, 3000}}}) {
        server->recorder().clear();
        bool called = false;
        const auto response = StorageServiceLogic::downloadFileToFile(*recordOf(c.key, 8), {{"indexPDF2JPGView", "0"}},
                                                                      nullptr, [&](bool) { called = true; });
        ASSERT_EQ(response.res, 1) << c.key;
        EXPECT_TRUE(called);
        // The page index counts from 0 and the server's page number from 1, so "0" asks for
        // pageno=1. No request for the PDF itself is made.
        EXPECT_EQ(targets(), std::vector<std::string>{"GET /PDF" + Path::urlPathFromPath(c.key) + "?pageno=1"});
        // The opened file is found through the settings, not through a path the caller gave. The
        // name and folder are checked only when the content was not moved elsewhere.
        const std::string content = settings->localPathOfCurrentFile.get().value_or("");
        const std::string asked = response.localFileMoved.empty() ? content : "";
        if (!asked.empty()) {
            EXPECT_TRUE(asked.ends_with("_p0.jpg")) << asked;
            EXPECT_EQ(pf::FileUtil::parentFolder(asked), Path::temporaryDirectory() + "/pdf_image");
        }
        EXPECT_EQ(pf::Image::fromFile(content).size(), c.shown) << c.key;
    }
}

TEST_F(DownloadsTest, ASlidesMissingFirstPageIsNoFailureAndOtherFailuresLeaveNoFile) {
    // For a slide list the document and page come from the slide, not from the record: index 2 of
    // gone.pdf is requested as pageno=3.
    auto slide = std::make_shared<PdfInfoModel>();
    slide->fullPathPDF = "/FILE/gone.pdf";
    slide->indexPageNo = 2;
    bool called = false;
    const auto missing = StorageServiceLogic::downloadFileToFile(*recordOf("/FILE/deck.slist"),
                                                                 {{"isOpenSlideFirstPage", "1"}}, slide,
                                                                 [&](bool) { called = true; });
    // The missing page is reported as 9, yet the callback runs and no alert appears.
    EXPECT_EQ(missing.res, 9);
    EXPECT_TRUE(called);
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_EQ(targets().back(), "GET /PDF/FILE/gone.pdf?pageno=3");

    record->enablePDFViewer = true;
    documentWithPages("doc.pdf", {jpegOfSize(20, 20)});
    // The same kind of page request now fails because the document is updating. That counts as a
    // real failure: the callback is not called, and both the alert and the refresh follow.
    fault(409, "<Error><Code>FileStatusError_updating</Code></Error>");
    called = false;
    EXPECT_EQ(StorageServiceLogic::downloadFileToFile(*recordOf("/FILE/doc.pdf", 8), {}, nullptr, [&](bool) { called = true; }).res, 7);
    EXPECT_FALSE(called);
    EXPECT_EQ(alertText(), "message_file_updating_please_try_again / ");
    EXPECT_EQ(refreshes, 1);
    // A folder that was never made counts as empty too. A leftover file could later be taken for a
    // finished page image.
    const auto left = Path::contentsOfDirectoryAtPath(Path::temporaryDirectory() + "/pdf_image").value_or(std::vector<std::string>{});
    EXPECT_TRUE(left.empty()) << left.size() << " files left";
}

// A key's name stays in the path whatever it holds: the server finds the document and sees
// the page query alone, on every road a document opens by.
TEST_F(DownloadsTest, NamesWithQueryAndEscapeCharactersOpenOnEveryRoad) {
    record->enablePDFViewer = true;
    // The decoded path and the query of the last request, as the server reads them.
    const auto lastRequest = [&] {
        // The target is split at its first question mark and the path decoded afterwards. Decoding
        // first would turn the escaped mark of "a?b.pdf" into a plain one, and the name would be
        // cut there.
        const std::string target = server->recorder().requests().back().target;
        const size_t query = target.find('?');
        return std::pair(qvserver::wire::percentDecode(target.substr(0, query)),
                         query == std::string::npos ? std::string() : target.substr(query + 1));
    };
    // Each name holds characters that mean something else in a request target: ? starts the query,
    // # a fragment, % an escape, and & and + have a meaning inside a query. The two pages differ
    // in size, so the picture received tells which page was sent.
    for (const std::string name : {"a?b.pdf", "c#d.pdf", "50% e.pdf", "g&h+i.pdf", "日本 語.pdf", "R&D ?#%+ é.pdf"}) {
        const auto stored = documentWithPages(name, {jpegOfSize(20, 20), jpegOfSize(30, 30)});
        const std::string key = "/FILE/" + stored.id + "/" + name;

        // The opener: the first page image.
        bool opened = false;
        EXPECT_EQ(StorageServiceLogic::downloadFileToFile(*recordOf(key, 8), {{"indexPDF2JPGView", "0"}}, nullptr,
                                                          [&](bool) { opened = true; }).res, 1) << name;
        EXPECT_TRUE(opened) << name;
        EXPECT_EQ(lastRequest(), std::pair("/PDF" + key, std::string("pageno=1"))) << name;

        // The slide road: a list whose first slide is the document's second page.
        auto slide = std::make_shared<PdfInfoModel>();
        slide->fullPathPDF = key;
        slide->indexPageNo = 1;
        EXPECT_EQ(StorageServiceLogic::downloadFileToFile(*recordOf("/FILE/deck.slist"), {{"isOpenSlideFirstPage", "1"}},
                                                          slide, nullptr).res, 1) << name;
        EXPECT_EQ(lastRequest(), std::pair("/PDF" + key, std::string("pageno=2"))) << name;
        EXPECT_EQ(server->recorder().requests().back().status, 200) << name;

        // The page viewer: a page by its own request path.
        PdfPageSource::Document document;
        document.key = key;
        // The viewer is given a document of two pages and builds the request path itself.
        const auto viewer = std::make_shared<PdfPageSource>(document, 2, false, std::make_shared<PageViewerState>(), false, 320);
        FileDownloads::Download page = at(viewer->requestPathForPage(1), 0, false, true);
        // requestPathForPage has already escaped the name and added the query. Escaping it again
        // would turn %3F into %253F and the server would look for another name.
        page.serverPathEscaped = true;
        pf::Bytes image;
        EXPECT_EQ(StorageServiceLogic::downloadFile(&image, page, std::nullopt).res, 1) << name;
        // Index 1 is the second page, which is the 30 by 30 one; the first would come back as 20
        // by 20.
        EXPECT_EQ(pf::Image::decode(image).size(), (pf::Size{30, 30})) << name;
        EXPECT_EQ(lastRequest(), std::pair("/PDF" + key, std::string("pageno=2"))) << name;
    }

    // Any other file the opener fetches whole, by its key alone.
    const auto plain = file("", "why?#.txt", "asked");
    // This is no PDF, so the file itself is requested. Its ? and # have to stay in the path, which
    // leaves the query empty.
    ASSERT_EQ(StorageServiceLogic::downloadFileToFile(*recordOf("/FILE/" + plain.id + "/why?#.txt"), {}, nullptr, nullptr).res, 1);
    EXPECT_EQ(lastRequest(), std::pair("/FILE/" + plain.id + "/why?#.txt", std::string()));
    EXPECT_EQ(pf::FileUtil::read(settings->localPathOfCurrentFile.get().value_or("")).value_or(pf::Bytes()),
              pf::Bytes({'a', 's', 'k', 'e', 'd'}));
}

TEST_F(DownloadsTest, ADisplayNameCannotLeadTheDownloadOutOfItsCategory) {
    file("", "x.txt", "inside");
    auto outside = recordOf("/FILE/x.txt");
    // Joined to the target folder unchanged, this name would climb one level up. The request goes
    // by the key, so the content still arrives, but the local file has to stay below the temporary
    // directory.
    outside->displayName = "../x.txt";
    ASSERT_EQ(StorageServiceLogic::downloadFileToFile(*outside, {}, nullptr, nullptr).res, 1);
    const std::string content = settings->localPathOfCurrentFile.get().value_or("");
    EXPECT_TRUE(LocalPath::isUnder(content, Path::temporaryDirectory())) << content;
    EXPECT_EQ(text(*pf::FileUtil::read(content)), "inside");
}

TEST_F(DownloadsTest, OfflineReadsDropTheHeadAndRefuseShortCopies) {
    // The first copy has 102 bytes, which leaves "ab" behind the head. The second has 99 and so
    // not even a full head.
    offlineCopy("/FILE/o.txt", {'a', 'b'});
    offlineCopy("/FILE/short.txt", {}, 99);
    pf::Bytes data;
    EXPECT_EQ(StorageServiceLogic::downloadFile(&data, at("/FILE/o.txt", 2, true), std::nullopt).res, 1);
    EXPECT_EQ(text(data), "ab");
    // An unusable copy is reported differently by each call: downloadFile gives 2, downloadImage
    // returns nothing and the thumbnail has the result 0. For a copy that does not exist the image
    // gives 9 and the thumbnail returns nothing.
    EXPECT_EQ(StorageServiceLogic::downloadFile(&data, at("/FILE/short.txt", 0, true), std::nullopt).res, 2);
    EXPECT_EQ(StorageServiceLogic::downloadImage("/FILE/o.txt", 2, std::nullopt, true)->imageData, (pf::Bytes{'a', 'b'}));
    EXPECT_FALSE(StorageServiceLogic::downloadImage("/FILE/short.txt", 0, std::nullopt, true).has_value());
    EXPECT_EQ(StorageServiceLogic::downloadImage("/FILE/none.txt", 0, std::nullopt, true)->res, 9);
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_TRUE(targets().empty()) << "offline reads ask the server nothing";

    EXPECT_FALSE(StorageServiceLogic::downloadThumbnailImage("/FILE/none.jpg", 50, std::nullopt, true, false, false));
    EXPECT_EQ(StorageServiceLogic::downloadThumbnailImage("/FILE/short.txt", 50, std::nullopt, true, false, false)->res, 0);
    // The longer side is brought to 50, a factor of 50 / 400, so 400 by 200 becomes 50 by 25 and
    // keeps its shape.
    offlineCopy("/FILE/p.jpg", jpegOfSize(400, 200));
    const auto thumbnail = StorageServiceLogic::downloadThumbnailImage("/FILE/p.jpg", 50, std::nullopt, true, false, false);
    ASSERT_TRUE(thumbnail && thumbnail->thumbnailImage);
    EXPECT_EQ(thumbnail->res, 1);
    EXPECT_EQ(thumbnail->thumbnailImage->size(), (pf::Size{50, 25}));
    // The reduced picture is also saved to a temporary file in the "image" category, named after
    // the server path and the size. Reading it back shows that the small version was stored.
    EXPECT_EQ(thumbnail->thumbnailImagePath,
              Path::fullPathOfTempFile(StorageServiceLogic::offlineThumbnailPath("/FILE/p.jpg", 50), "image"));
    EXPECT_EQ(pf::Image::fromFile(thumbnail->thumbnailImagePath).size(), (pf::Size{50, 25}));

    offlineCopy("/BRIEFCASE/brief.txt", {'b', 'c'});
    // The key says /FILE/, but the copy was placed under /BRIEFCASE/. The isBriefCaseFile mark is
    // what leads the download to the other folder.
    auto briefcase = recordOf("/FILE/brief.txt");
    briefcase->isOffLineMode = briefcase->isBriefCaseFile = true;
    briefcase->fileSize = 2;
    ASSERT_EQ(StorageServiceLogic::downloadFileToFile(*briefcase, {}, nullptr, nullptr).res, 1);
    EXPECT_EQ(text(*pf::FileUtil::read(*settings->localPathOfCurrentFile.get())), "bc");
}

// The copy reads from a pipe the test feeds, so the cancel is seen while the copy still runs.
TEST_F(DownloadsTest, ACancelDuringAnOfflineCopyGivesFourWhateverTheCopyEndsWith) {
    const std::string pipe = *Path::getOffLineLocalPath("/FILE/slow.bin");
    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(pipe)));
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe waits until the other end is opened as well, so the writer needs its own
    // thread; in a single one the open call would never return.
    std::thread writer([&pipe] {
        std::ofstream feed(pipe, std::ios::binary);
        // Enough for the 100-byte head and one whole piece of the copy. The thread then holds the
        // pipe open, because closing it would end the input and the copy could finish before it
        // noticed the cancel.
        const std::string piece(CloudServiceCommand::kOfflineCopyPieceBytes + 100, 'x');
        feed.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        feed.flush();
        while (RequestWait::cancelPressed()) std::this_thread::yield();  // until the copy has taken the cancel
    });
    // Set before the copy opens the pipe. The writer is held in its own open until then, so it
    // cannot find the flag still false and close too early.
    RequestWait::setCancelPressed(true);
    const std::string local = Path::fullPathOfTempFile("slow.bin");
    const auto response = StorageServiceLogic::downloadFileToFile(local, at("/FILE/slow.bin", 1 << 20, true));
    // The thread refers to pipe and has to end before the test does. The copy takes the cancel by
    // clearing the flag, which also lets the writer's loop finish.
    writer.join();
    EXPECT_EQ(response.res, 4);
    EXPECT_FALSE(RequestWait::cancelPressed());
}

TEST_F(DownloadsTest, AsynchronousThumbnailsWaitInTheHubsList) {
    file("", "p.png", text(jpegOfSize(80, 60)));
    // The hub has to be the delegate before the download starts, as its list is what the test
    // watches to see the download end.
    service->setDelegate(hub);
    // The result 1 comes back at once and means that the download was started. The entry stays in
    // the hub's list until the run loop has handled the answer.
    const auto started = StorageServiceLogic::downloadThumbnailImage("/FILE/p.png", 50, std::nullopt, false, true, false);
    EXPECT_EQ(started->res, 1);
    ASSERT_EQ(hub->toDoCount(), 1u);
    EXPECT_EQ(hub->toDoArray().front()->userInfo, 4);
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return hub->toDoCount() == 0; }, 10, pf::RunLoop::VirtualTime::hold));
    EXPECT_EQ(header("/FILE/p.png?thumbnail=50x50", "x-xqs-app-type"), "file");

    // The waiting form returns the picture itself. At 80 by 60 it is smaller than the 512 asked
    // for and is not enlarged.
    const auto waited = StorageServiceLogic::downloadThumbnailImage("/FILE/p.png", 512, std::nullopt, false, false, false);
    ASSERT_TRUE(waited->thumbnailImage);
    EXPECT_EQ(waited->thumbnailImage->size(), (pf::Size{80, 60}));
}

// A 3 × 2 picture, dark at its stored top-left pixel, with each EXIF orientation.
TEST_F(DownloadsTest, ScaleAndRotateStandsEachOrientationUpright) {
    // The unequal sides show whether width and height were exchanged, and the one dark corner
    // shows where the picture was turned or mirrored to. A symmetric picture would let several
    // orientations pass as the same.
    pf::BitmapContext context({3, 2}, 1, true);
    context.setFillColor(pf::Color(1, 1, 1));
    context.fillRect({0, 0, 3, 2});
    context.setFillColor(pf::Color(0, 0, 0));
    context.fillRect({0, 0, 1, 1});
    const pf::Bytes plain = context.image().jpegData(1.0);
    struct Case {
        int exif;
        pf::Size size;
        int darkX, darkY;  // where the stored top-left pixel is seen
    };
    // Orientations 1 to 4 keep 3 by 2, and 5 to 8 exchange the sides. For 6 the stored picture is
    // turned a quarter clockwise, so its top-left pixel ends at the top right, which is 1, 0 in a
    // 2 by 3 picture.
    const Case cases[] = {{1, {3, 2}, 0, 0}, {2, {3, 2}, 2, 0}, {3, {3, 2}, 2, 1}, {4, {3, 2}, 0, 1},
                          {5, {2, 3}, 0, 0}, {6, {2, 3}, 1, 0}, {7, {2, 3}, 1, 2}, {8, {2, 3}, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exif);
        const pf::Bytes tagged = qvtest::withExifEdits(plain, [&](Exiv2::ExifData& exif) {
            exif["Exif.Image.Orientation"] = static_cast<uint16_t>(c.exif);
        });
        const pf::Image image = pf::Image::decode(tagged);
        // Decoding has to keep the orientation as a mark on the image. The function under test
        // would otherwise have nothing left to turn.
        ASSERT_EQ(static_cast<int>(image.orientation()), c.exif);
        const pf::Image upright = StorageServiceLogic::scaleAndRotateImage(image, 3, 2);
        EXPECT_EQ(upright.size(), c.size);
        for (int y = 0; y < static_cast<int>(c.size.height); ++y) {
            for (int x = 0; x < static_cast<int>(c.size.width); ++x) {
                // JPEG does not keep exact values, so a pixel counts as dark below the middle of
                // the range instead of at 0.
                const bool dark = upright.pixelAt(x, y).r < 128;
                EXPECT_EQ(dark, x == c.darkX && y == c.darkY) << x << "," << y;
            }
        }
    }
    pf::Error error;
    // EXIF orientations run from 1 to 8, so 9 matches none of them. The call then gives a null
    // image and fills in the error instead of returning the picture unturned.
    const pf::Image odd = pf::Image::decode(plain).withOrientation(static_cast<pf::ImageOrientation>(9));
    EXPECT_TRUE(StorageServiceLogic::scaleAndRotateImage(odd, 3, 2, &error).isNull());
    EXPECT_EQ(error.message, "Invalid?image?orientation");
}

}  // namespace
}  // namespace qv::test
