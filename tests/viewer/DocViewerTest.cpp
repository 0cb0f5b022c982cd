/*
 * Opens documents in the viewer inside an emulated navigation stack and checks what is shown, what
 * is written to disk and what is removed on leaving. Most tests store a file and open it through
 * the same dispatcher a tapped row uses, which leaves the viewer and the path of the local file
 * for the other helpers to read. A form archive is unpacked into a folder beside it; messages from
 * its page rewrite the form data there, and the folder is then packed back into the archive if it
 * was unpacked completely. Other tests build the viewer directly, and they must set the path of
 * the current file first.
 */
#include "support/NavigationEmulatorTest.h"

#include "viewer/DocViewController.h"
#include "viewer/EHTMLFormData.h"
#include "viewer/EHTMLWebView.h"
#include "viewer/ZipFixture.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/net/URLCache.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "support/PhotoLibraryFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Form data with an empty place for the photo's name. Tests also compare against it to show that a
// message changed nothing.
constexpr const char* kFormData = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><pagephotosrc></pagephotosrc></root>";

class DocViewerTest : public NavigationEmulatorTest {
public:
    // The camera, the photo library and the URL cache are shared by the whole process, so they are
    // reset on both sides of a test: before it against leftovers, and after it so that nothing
    // reaches the next one.
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        pf::CaptureDevice::reset();
        pf::PhotoLibrary::shared().reset();
        pf::URLCache::resetShared();
    }
    void TearDown() override {
        // The viewer goes first, while the navigation and services it was opened with still exist.
        viewer.reset();
        pf::CaptureDevice::reset();
        pf::PhotoLibrary::shared().reset();
        pf::URLCache::resetShared();
        NavigationEmulatorTest::TearDown();
    }

    // A stored file of My Folder opened through the open dispatcher, as a tapped row is.
    void open(const std::string& name, const std::string& content) {
        (void)file("", name, content);
        // The row is taken from a real listing and found by its display name, so the file is
        // opened with the details the listing gives it. A name that is not listed ends the test at
        // the assertion below.
        FileInfoList listing;
        ASSERT_EQ(StorageServiceLogic::getFolderInfo("/FOLDER", listing, true, nullptr), ResultCode::kSuccess);
        std::shared_ptr<fileInformation> row;
        for (const auto& listed : listing) {
            if (fileInformation::textOf(listed->displayName) == name) row = listed;
        }
        ASSERT_TRUE(row);
        StorageServiceLogic::openFile(row, nullptr, false, navigation);
        driver.settle();
        viewer = std::dynamic_pointer_cast<DocViewController>(navigation->topViewController());
        ASSERT_TRUE(viewer) << "the viewer is on top";
        // Read only after opening, since the open is what settles the local path. For a file that
        // is not zipped, such as a CSV, this is the path of the file itself.
        archive = settings->localPathOfCurrentFile.get().value_or("");
    }
    // A zipped form document opened as "<folder>.ehtml".
    void openForm(const std::vector<ZipEntry>& entries, const std::string& folder = "form") {
        // The zip is needed only for its bytes, so the temporary folder may go as soon as they are
        // stored under the new name. The entries have to lie under the given folder name, because
        // the viewer unpacks "form.ehtml" into "form".
        qvtest::TempFolder made;
        writeArchive(made.path("a.zip"), entries);
        const pf::Bytes bytes = pf::FileUtil::read(made.path("a.zip")).value_or(pf::Bytes());
        open(folder + ".ehtml", std::string(bytes.begin(), bytes.end()));
    }
    void openStandardForm() {
        openForm({{"form/form.html", "<p>Visit</p>"}, {"form/data/ehtml.xml", kFormData}, {"form/style.css", "p{}"}});
    }
    std::string unpacked(const std::string& relative) const {
        return pf::FileUtil::join(viewer->documentFolder(), relative);
    }
    std::string formData() const { return pf::FileUtil::readText(unpacked("data/ehtml.xml")).value_or("<none>"); }
    // Casting to a reference throws when the viewer shows a plain web view, so this is for form
    // documents only.
    EHTMLWebView& page() const { return dynamic_cast<EHTMLWebView&>(*viewer->webView()); }
    // Reads the archive from disk at each call, so it shows the state after the latest packing.
    std::vector<std::string> archiveNames() const {
        std::vector<std::string> names;
        for (const auto& [name, content] : readArchive(archive)) names.push_back(name);
        return names;
    }

    std::shared_ptr<DocViewController> viewer;
    std::string archive;
};

TEST_F(DocViewerTest, FormDataIsWrittenAndPackedAndBackDeletesTheDocument) {
    openStandardForm();
    EXPECT_EQ(viewer->zipResult(), ZipCodec::UnpackResult::complete);
    const std::string folder = viewer->documentFolder();
    EXPECT_EQ(folder, pf::FileUtil::join(pf::FileUtil::parentFolder(archive), "form"));
    ASSERT_FALSE(page().loads().empty());
    const pf::WebView::Load& shown = page().loads().back();
    EXPECT_EQ(pf::WebView::pathOfFileURL(shown.url), unpacked("form.html"));
    EXPECT_EQ(pf::WebView::pathOfFileURL(shown.readAccessURL), folder) << "the page reads its document alone";
    EXPECT_EQ(page().pageText(), "Visit");
    EXPECT_FALSE(application->commonSettings.load()) << "cleared when the page finished";
    EXPECT_EQ(pf::URLCache::shared()->memoryCapacity(), 0u);

    // The object replaces everything under the root, so the photo element is gone too. Keys come
    // out in alphabetical order, a nested object becomes nested elements, the number 3 leaves an
    // empty element, and "&" is escaped.
    page().runScriptAlert(R"({"name":"A&B","addr":{"zip":"100"},"n":3})");
    EXPECT_EQ(formData(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><addr><zip>100</zip></addr><n></n>"
                          "<name>A&amp;B</name></root>");
    EXPECT_EQ(archiveNames(), (std::vector<std::string>{"form/data/ehtml.xml", "form/form.html", "form/style.css"}));
    // The form data is the first entry in the order checked above, hence front().
    EXPECT_EQ(readArchive(archive).front().second, formData());

    ASSERT_TRUE(driver.tap("button_back"));
    driver.settle();
    // Leaving removes the unpacked folder but not the archive, which already holds the changes
    // because each accepted message packs it again.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(viewer->isZipDelete());
    EXPECT_TRUE(fs::exists(archive)) << "the cache keeps a server file's archive";
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
    EXPECT_TRUE(hub->noNeedRefresh);
    EXPECT_EQ(pf::URLCache::shared()->memoryCapacity(), 0u);
    // The page is emptied by script and then sent to a blank address, so nothing of the form stays
    // in the web view after leaving.
    EXPECT_EQ(page().scripts(), (std::vector<std::string>{"document.open();document.close();"}));
    EXPECT_EQ(page().loads().back().url, "about:blank");
}

TEST_F(DocViewerTest, MessagesOtherThanAnObjectChangeNothing) {
    openStandardForm();
    const auto before = pf::FileUtil::read(archive);
    // A list, plain words, a quoted string and a run of nested braces. None may touch the form
    // data or the archive, and "takeaPhoto" opens no picker, unlike "setImages" in the photo test.
    const std::vector<std::string> messages = {"[1,2]", "not json", "\"text\"", "takeaPhoto",
                                               "{\"deep\":" + std::string(100, '{') + std::string(100, '}') + "}"};
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        page().runScriptAlert(message);
        driver.settle();
        EXPECT_EQ(formData(), kFormData);
        EXPECT_EQ(pf::FileUtil::read(archive), before);
        EXPECT_EQ(navigation->presentedViewController(), nullptr) << "no picker";
    }
    // A key that is no XML name is left out; malformed UTF-8 is read as U+FFFD.
    page().runScriptAlert("{\"1bad\":\"x\",\"ok\":\"a\xff<\"}");
    EXPECT_EQ(formData(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><ok>a\xef\xbf\xbd&lt;</ok></root>");
}

TEST_F(DocViewerTest, APhotoFromTheLibraryReplacesThePreviousOne) {
    qvtest::TempFolder library;
    qvtest::writeLibraryPicture(library.path("beach.png"), 1000, pf::Color(0.2, 0.5, 0.8));
    pf::PhotoLibrary::shared().setFolder(library.root().string());
    openStandardForm();

    std::vector<std::string> photos;
    // The second round is the one that matters: it finds the first photo's name in the form data
    // and has to replace both the name and the file.
    for (int round = 0; round < 2; ++round) {
        page().runScriptAlert("setImages");
        driver.settle();
        auto picker = std::dynamic_pointer_cast<pf::ImagePickerController>(navigation->presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->sourceType(), pf::ImagePickerSourceType::photoLibrary);
        EXPECT_FALSE(picker->allowsEditing());
        ASSERT_EQ(picker->assets().size(), 1u);
        picker->pick(0);
        driver.settle();
        EXPECT_EQ(navigation->presentedViewController(), nullptr);
        EXPECT_TRUE(fs::exists(viewer->documentFolder())) << "the picker's coming and going deletes nothing";
        photos.push_back(EHTMLFormData::photoName(formData()));
        // The two photos need different names for the comparison below, so time moves on between
        // the rounds.
        clock_->advance(2);
    }
    ASSERT_NE(photos[0], photos[1]);
    EXPECT_TRUE(photos[1].starts_with("img") && photos[1].ends_with(".jpg")) << photos[1];
    EXPECT_EQ(formData(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><pagephotosrc>" + photos[1] +
                              "</pagephotosrc></root>");
    // The replaced picture is deleted from the folder; otherwise each change of photo would leave
    // a file behind to be packed along.
    EXPECT_FALSE(fs::exists(unpacked(photos[0])));
    EXPECT_EQ(pf::Image::fromFile(unpacked(photos[1])).pixelWidth(), 60);
    // The page is told the new name by script, as the form data on disk changes without the page
    // being loaded again.
    EXPECT_EQ(page().scripts().back(), "changeImageValue('" + photos[1] + "');");
    const auto names = archiveNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "form/" + photos[1]), names.end());

    // A cancelled picker changes nothing.
    page().runScriptAlert("setImages");
    driver.settle();
    std::dynamic_pointer_cast<pf::ImagePickerController>(navigation->presentedViewController())->cancel();
    driver.settle();
    // The form data still names the second photo, so a cancelled choice does not clear an earlier
    // one.
    EXPECT_EQ(EHTMLFormData::photoName(formData()), photos[1]);
}

TEST_F(DocViewerTest, TheDocumentStaysInItsFolder) {
    // "other/y" lies outside "form", so it is left out and the result is partial rather than
    // complete. The page is still usable, but from here on the folder holds less than the archive.
    openForm({{"form/form.html", "<p>Visit</p>"}, {"form/data/ehtml.xml", kFormData}, {"other/y", "elsewhere"}});
    EXPECT_EQ(viewer->zipResult(), ZipCodec::UnpackResult::partial);
    EXPECT_FALSE(fs::exists(pf::FileUtil::join(pf::FileUtil::parentFolder(archive), "other")));
    EXPECT_EQ(page().pageText(), "Visit") << "a partial document is shown";

    // Never packed again: what was left out stays in the archive.
    const auto before = pf::FileUtil::read(archive);
    page().runScriptAlert(R"({"a":"1"})");
    EXPECT_EQ(formData(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><a>1</a></root>");
    EXPECT_EQ(pf::FileUtil::read(archive), before);

    // The page goes nowhere outside its folder; away from it, its messages are not taken.
    const std::string outside = pf::WebView::fileURLOfPath(pf::FileUtil::join(pf::FileUtil::parentFolder(archive), "x.html"));
    page().followLink(outside);
    page().followLink("https://example.invalid/");
    EXPECT_EQ(page().refusedURLs(), (std::vector<std::string>{outside, "https://example.invalid/"}));
    page().followLink("about:blank");
    driver.settle();
    page().runScriptAlert(R"({"a":"2"})");
    EXPECT_EQ(formData(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><a>1</a></root>");
}

TEST_F(DocViewerTest, ADocumentNamedOutsideItsFolderIsNeitherUnpackedNorDeleted) {
    qvtest::TempFolder folder;
    const std::string sibling = folder.write("keep/file.txt", "kept");
    // All three entries aim at the existing file by different spellings: up and over from a
    // document folder, straight, and through ".".
    writeArchive(folder.path("z.ehtml"), {{"../keep/file.txt", "overwritten"}, {"keep/file.txt", "overwritten"},
                                          {"./keep/file.txt", "overwritten"}});
    // No dispatcher runs in this test, so the path it would have set is given by hand.
    settings->localPathOfCurrentFile.set(folder.path("z.ehtml"));
    // The names without their extension: ".", ".." and "a/b".
    for (const std::string& name : {std::string("..ehtml"), std::string("...ehtml"), std::string("a/b.ehtml")}) {
        SCOPED_TRACE(name);
        // Taken as folders, "." would be the one that holds the archive and ".." its parent, so
        // unpacking would write among the neighbours and leaving would delete them.
        viewer = std::make_shared<DocViewController>(DocViewController::Opening{name, "/FILE/x", "1", true});
        navigation->pushViewController(viewer, false);
        driver.settle();
        // An empty folder name means there is no document, and leaving then has nothing to delete.
        EXPECT_EQ(viewer->documentFolder(), "");
        EXPECT_EQ(viewer->ehtmlUrlPath(), "");
        // Leaving is part of the check, because that is when a document's folder is removed.
        viewer->cancelAction();
        driver.settle();
        EXPECT_EQ(pf::FileUtil::readText(sibling).value_or("gone"), "kept");
        EXPECT_TRUE(fs::exists(folder.path("keep")));
    }
}

TEST_F(DocViewerTest, PageSearchOrder) {
    struct Case {
        std::vector<std::string> files;
        std::string page;
    };
    // The cases pin the order: a "form" page wins over an "index" page even when only "form.htm"
    // exists, and "index.html" wins over "index.htm". A page by another name is not picked up at
    // all.
    const std::vector<Case> cases = {
        {{"index.htm"}, "index.htm"},
        {{"index.html", "form.html"}, "form.html"},
        {{"index.htm", "form.htm", "index.html"}, "form.htm"},
        {{"index.htm", "index.html"}, "index.html"},
        {{"other.html"}, ""},
    };
    for (const Case& c : cases) {
        qvtest::TempFolder folder;
        for (const std::string& name : c.files) folder.write("form/" + name, "<p/>");
        const std::string found = DocViewController::ehtmlExeFilePath(folder.path("form"));
        EXPECT_EQ(found.empty() ? "" : pf::FileUtil::lastComponent(found), c.page) << c.files.front();
    }
}

TEST_F(DocViewerTest, NoPageShowsAnEmptyView) {
    openForm({{"form/readme.txt", "no page"}});
    EXPECT_EQ(viewer->ehtmlUrlPath(), "");
    // Exactly one load, of an empty HTML string: the view is blanked rather than pointed at a file
    // that does not exist.
    ASSERT_EQ(page().loads().size(), 1u);
    EXPECT_EQ(page().loads().front().kind, pf::WebView::LoadKind::htmlString);
    EXPECT_EQ(page().pageText(), "");
}

TEST_F(DocViewerTest, TheCameraAlertsWhenItCannotBeUsed) {
    openStandardForm();
    viewer->openLocalCamera();
    // After the reset there is no camera, and that is reported before permission comes into it.
    // The alert reads as title and message around a slash, so the refusals below have an empty
    // title.
    EXPECT_EQ(alertText(), "title_error / word_camera_not_exist");

    pf::CaptureDevice::setHasCamera(true);
    for (auto refused : {pf::PhotoAuthorizationStatus::Denied, pf::PhotoAuthorizationStatus::Restricted}) {
        pf::CaptureDevice::setAuthorizationStatusForVideo(refused);
        viewer->openLocalCamera();
        EXPECT_EQ(alertText(), " / messgae_privacy_camera_setting");
    }
    // With a camera present and permission given, the same call shows the picker instead of an
    // alert.
    pf::CaptureDevice::setAuthorizationStatusForVideo(pf::PhotoAuthorizationStatus::Authorized);
    viewer->openLocalCamera();
    driver.settle();
    auto picker = std::dynamic_pointer_cast<pf::ImagePickerController>(navigation->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), pf::ImagePickerSourceType::camera);
    EXPECT_EQ(picker->videoQuality(), 3);
    EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{"public.image", "public.movie"}));
}

TEST_F(DocViewerTest, AMemoryWarningPopsWithItsAlertAndKeepsTheDocument) {
    openStandardForm();
    viewer->didReceiveMemoryWarning();
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
    EXPECT_EQ(alertText(), "word_memory_not_enough / message_please_run_this_app_again");
    // Unlike the back button, a memory warning leaves the unpacked folder in place although the
    // viewer is popped.
    EXPECT_TRUE(fs::exists(viewer->documentFolder()));
}

TEST_F(DocViewerTest, ACsvInShiftJisIsShownInUtf8) {
    const std::string shiftJis = "\x95i\x96\xbc,\x89\xbf\x8ai\r\n";  // 品名,価格
    const std::string utf8 = "\xe5\x93\x81\xe5\x90\x8d,\xe4\xbe\xa1\xe6\xa0\xbc\r\n";
    open("prices.csv", shiftJis);
    // The stored file itself is rewritten in UTF-8, not just the text handed to the page. The line
    // end stays as it was in the file, while the page text below shows a bare line feed.
    EXPECT_EQ(pf::FileUtil::readText(archive), utf8);
    ASSERT_FALSE(std::dynamic_pointer_cast<EHTMLWebView>(viewer->webView())) << "a plain web view";
    EXPECT_EQ(viewer->webView()->pageText(), "\xe5\x93\x81\xe5\x90\x8d,\xe4\xbe\xa1\xe6\xa0\xbc\n");
    // The page may read this one file only, not the folder around it.
    EXPECT_EQ(pf::WebView::pathOfFileURL(viewer->webView()->loads().back().readAccessURL), archive);
    // The page keeps below the bars; the viewer turns with the device.
    EXPECT_EQ(viewer->webView()->frame(), pf::Rect(0, 0, 375, 667 - 64));
    EXPECT_EQ(viewer->supportedInterfaceOrientations(), pf::InterfaceOrientationMaskAll);
    navigation->popViewControllerAnimated(false);
    driver.settle();

    open("utf8.csv", utf8 + "\xef\xbd\xb1");  // ｱ: valid UTF-8 and, byte by byte, Shift_JIS too
    // The bytes would pass as Shift_JIS as well, so UTF-8 has to be tried first; otherwise the
    // file would be converted a second time and spoiled.
    EXPECT_EQ(pf::FileUtil::readText(archive), utf8 + "\xef\xbd\xb1");
}

// The page fills the room the screen gives it: below the bar while the bar shows, the whole
// screen once it is hidden (no band of the view's grey under the page).
TEST_F(DocViewerTest, ThePageFillsTheRoomBelowTheBarAndTheWholeScreenWithoutIt) {
    open("sheet.html", "<p>Sheet</p>");
    const auto web = viewer->webView();
    const pf::Rect screen = pf::Screen::main().bounds();
    // Measured in window coordinates, so an offset in any view above the page shows up here too.
    const auto onScreen = [&web] { return web->convertRectToView(web->bounds(), nullptr); };
    pf::NavigationBar& bar = navigation->navigationBar();
    const double barBottom = bar.convertRectToView(bar.bounds(), nullptr).maxY();
    const pf::Rect belowTheBar(0, barBottom, screen.width(), screen.height() - barBottom);
    EXPECT_EQ(onScreen(), belowTheBar);

    navigation->setNavigationBarHidden(true, false);
    driver.settle();
    EXPECT_EQ(onScreen(), screen);
    // Showing the bar again must give back the first frame, so the layout has to follow the bar
    // both ways.
    navigation->setNavigationBarHidden(false, false);
    driver.settle();
    EXPECT_EQ(onScreen(), belowTheBar);
}

TEST_F(DocViewerTest, LeavingDeletesTheArchiveUnlessTheCacheKeepsIt) {
    struct Case {
        bool offline;
        int64_t cacheOn;
        bool kept;
    };
    // Only a file opened online with the cache switched on survives. The second case shows that
    // being offline outweighs the cache setting, the third that being online is not enough by
    // itself.
    for (const Case& c : {Case{false, 1, true}, Case{true, 1, false}, Case{false, 0, false}}) {
        qvtest::TempFolder folder;
        const std::string page = folder.write("page.html", "<p>x</p>");
        settings->localPathOfCurrentFile.set(page);
        record->cacheOn = c.cacheOn;
        viewer = std::make_shared<DocViewController>(
            DocViewController::Opening{"page.html", "/FILE/x", "1", false, false, c.offline});
        navigation->pushViewController(viewer, false);
        driver.settle();
        // Popped directly, without the back button, so the clean-up has to hang on the viewer
        // going away and not on the button's action.
        navigation->popViewControllerAnimated(false);
        driver.settle();
        EXPECT_EQ(fs::exists(page), c.kept) << c.offline << c.cacheOn;
    }
}

}  // namespace
}  // namespace qv::test
