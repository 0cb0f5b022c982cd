#include "support/NavigationEmulatorTest.h"
#include "support/PageWorkEnd.h"

#include "viewer/ImageScrollView.h"
#include "viewer/ImageThumbView.h"
#include "viewer/PageNotices.h"
#include "viewer/SlideImageViewController.h"
#include "viewer/SlideNumberField.h"
#include "viewer/SlidePageFiles.h"
#include "viewer/SlidePageInfo.h"
#include "viewer/SlidePageSource.h"

#include "browser/SlideSelectViewController.h"
#include "common/QVLabel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "server/DemoData.h"
#include "server/PageDocuments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// One slide of a list as written: a page of "/FILE/Docs/<document>" or a picture at `path`.
struct Entry {
    std::string path;
    int number;    // SlideNum, 1-based
    int page = 0;  // PDFPageNo, 1-based; 0 for a picture
};

std::string listText(const std::vector<Entry>& entries) {
    std::string text = std::string(SlideListFile::kDeclaration) + "<SlideListInfo>";
    for (const auto& entry : entries) {
        const std::string number = "<SlideNum>" + std::to_string(entry.number) + "</SlideNum>";
        if (entry.page == 0) {
            text += "<Picture><FullPath><![CDATA[" + entry.path + "]]></FullPath>" + number + "<RegistUsr>ann</RegistUsr></Picture>";
        } else {
            text += "<PDF><FullPath><![CDATA[" + entry.path + "]]></FullPath><Slide>" + number + "<PDFPageNo>" +
                    std::to_string(entry.page) + "</PDFPageNo><RegistUsr>ann</RegistUsr></Slide></PDF>";
        }
    }
    return text + "</SlideListInfo>";
}

// Entries numbered 1 … count for pages 1 … count of the document.
std::vector<Entry> pagesOf(const std::string& path, int count) {
    std::vector<Entry> entries;
    for (int page = 1; page <= count; ++page) entries.push_back({path, page, page});
    return entries;
}

constexpr const char* kDocument = "/FILE/Docs/A.pdf";
constexpr const char* kPicture = "/FILE/Photos/p.png";

class SlideViewerTest : public NavigationEmulatorTest {
public:
    using FacadeEmulatorTest::server;

    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        // The bar's texts as short as the application's, so that every item fits on the bar.
        pf::Localization::setTable({{"button_save", "Save"}, {"button_fix", "Pin"}, {"button_back", "Back"}});
        config->currentServerVersion.set("2.7");
        (void)qvserver::PageDocuments::make(server->store(), server->config(), {"ann", "Docs/A.pdf", 9, 200, 280, "jpeg", {4}});
        const auto photos = folder("", "Photos");
        (void)file(photos.id, "p.png", qvserver::DemoData::pagePicture(60, 40, 0x3070B0U));
        auto& center = pf::NotificationCenter::defaultCenter();
        changed_.emplace(center, center.addObserver(std::string(ImageThumbView::kImageDidDownloadNotification2),
                                                    [this](const pf::Notification& notice) {
                                                        redrawn.insert(static_cast<int64_t>(PageNotices::pageIndexOf(notice)));
                                                    }));
    }
    void TearDown() override {
        changed_.reset();
        endPageWork(viewer, *navigation, *clock_);
        NavigationEmulatorTest::TearDown();
    }

    // The list stored in My Folder and opened through the open dispatcher as a person does.
    void open(const std::vector<Entry>& entries, const std::string& name = "s.slist") {
        const auto stored = file("", name, listText(entries));
        list = std::make_shared<fileInformation>();
        list->uk = "/FILE/" + stored.id + "/" + name;
        list->displayName = name;
        list->fullPath = "/" + name;
        list->fileExt = 25;
        list->owner = "ann";
        list->canEdit = 1;
        list->timestamp = std::to_string(stored.modifiedMs);
        server->recorder().clear();
        StorageServiceLogic::openFile(list, nullptr, false, navigation);
        driver.settle();
        viewer = std::dynamic_pointer_cast<SlideImageViewController>(navigation->topViewController());
    }
    bool waitFor(const std::function<bool()>& done) {
        return pf::RunLoop::main()->runUntil(done, 20, pf::RunLoop::VirtualTime::hold);
    }
    // Every page fetched or given up: the sweeps of the first page let go.
    void fetchAll() {
        ASSERT_TRUE(clock_->waitForSleepers(2, 5));
        clock_->advance(PdfPageSource::kSweepDelay);
        ASSERT_TRUE(waitFor([&] { return viewer->pageSource()->isDownloadCompleted(); }));
    }
    // The page and picture requests, in order (the list's own GET left out).
    std::vector<std::string> pageRequests() {
        std::vector<std::string> seen;
        for (const auto& request : server->recorder().requests()) {
            if (request.target.find(".slist") == std::string::npos) seen.push_back(request.target);
        }
        return seen;
    }
    std::vector<int64_t> pagesInOrder() {
        std::vector<int64_t> pages;
        for (const auto& slide : viewer->slideLists().edit()) pages.push_back(slide->isImagePIC ? -1 : slide->indexPageNo + 1);
        return pages;
    }
    std::vector<int64_t> numbersInOrder() {
        std::vector<int64_t> numbers;
        for (const auto& slide : viewer->slideLists().edit()) numbers.push_back(slide->slideNum);
        return numbers;
    }
    bool saveEnabled() { return viewer->barButtonItemSlideSave()->isEnabled(); }
    std::shared_ptr<pf::Button> buttonOf(const std::shared_ptr<pf::BarButtonItem>& item) {
        return std::dynamic_pointer_cast<pf::Button>(item->customView());
    }
    // The text the page view of that index shows for a page it cannot have.
    std::string failureText(int64_t index) {
        viewer->gotoPageAtIndex(index, false);
        driver.settle();
        for (const auto& page : viewer->visiblePages()) {
            if (static_cast<int64_t>(page->index()) != index) continue;
            if (const auto label = std::dynamic_pointer_cast<QVLabel>(page->viewWithTag(ImageScrollView::kPageErrorTag))) {
                return label->isHidden() ? "(hidden)" : label->text();
            }
        }
        return "(none)";
    }
    // Pages handed back by the slide picker while it covers the viewer, then the way back.
    void addWhileHidden(const std::vector<std::string>& pictures) {
        viewer->goToSlideAdd();
        driver.settle();
        pf::Value::Array added;
        for (const auto& path : pictures) {
            PdfInfoModel slide;
            slide.isImagePIC = true;
            slide.isSelected = true;
            slide.fullPathPDF = path;
            slide.registerUser = "ann";
            added.push_back(slide.asValue());
        }
        pf::NotificationCenter::defaultCenter().post(
            std::string(SlideListFile::kNotificationGoToSlideSave2), nullptr,
            pf::Value::dictionary({{std::string(SlideListFile::kSlideAddArray), pf::Value(std::move(added))}}));
        (void)navigation->popViewControllerAnimated(false);
        driver.settle();
    }

    std::shared_ptr<fileInformation> list;
    std::shared_ptr<SlideImageViewController> viewer;
    std::set<int64_t> redrawn;

private:
    std::optional<pf::ScopedObserver> changed_;
};

TEST_F(SlideViewerTest, AListOpensOnItsLowestNumberAndEachPageComesFromItsOwnSource) {
    open({{kDocument, 3, 3}, {kDocument, 1, 1}, {kPicture, 2}});
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->pageCount(), 3);
    EXPECT_EQ(pagesInOrder(), (std::vector<int64_t>{1, -1, 3})) << "numbers 1, 2, 3 in that order";
    EXPECT_EQ(numbersInOrder(), (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(pageRequests(), (std::vector<std::string>{"/PDF/FILE/Docs/A.pdf?pageno=1"})) << "the opener fetched number 1";
    EXPECT_TRUE(viewer->pageSource()->pageState(0).value_or("").ends_with(".jpg"));
    EXPECT_FALSE(viewer->titleForImageAtIndex(0)) << "pages have no title";

    fetchAll();
    std::vector<std::string> asked = pageRequests();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"/FILE/Photos/p.png", "/PDF/FILE/Docs/A.pdf?pageno=1",
                                               "/PDF/FILE/Docs/A.pdf?pageno=3"}))
        << "each once";
    for (const std::string target : {"/FILE/Photos/p.png", "/PDF/FILE/Docs/A.pdf?pageno=3"}) {
        EXPECT_EQ(header(target, "x-xqs-by-key"), "0") << target;
        EXPECT_EQ(header(target, "x-xqs-timestamp"), "<none>") << target << ": not the list's stamp";
        EXPECT_EQ(header(target, "range"), "<none>") << target;
    }
    const auto source = viewer->slidePageSource();
    for (const int64_t page : {1, 2}) {
        const auto file = source->slideFiles()->imageFileForPage2(page);
        ASSERT_TRUE(file) << page;
        EXPECT_EQ(source->pageState(page), *file) << page;
        EXPECT_TRUE(fs::exists(source->files()->thumbFilePathAtIndex(page))) << page;
    }
    const pf::Image picture = pf::Image::fromFile(*source->slideFiles()->imageFileForPage2(1));
    EXPECT_EQ(picture.pixelWidth(), 60) << "the picture itself";
}

TEST_F(SlideViewerTest, PagesThatCannotBeHadAreMarkedForGoodWithTheirSourceAndNoAlert) {
    answerWith("GET", "/FILE/Photos/broken.png", 500, "", 10);
    open({{kDocument, 1, 1},
          {kDocument, 2, 4},                // the document has no page 4: 404
          {"@evil/x.jpg", 3},               // not in the user's file spaces: never asked for
          {"/FILE/Photos/broken.png", 4},   // any other failure
          {"https://elsewhere.example/p.pdf", 5, 1}});
    ASSERT_TRUE(viewer);
    for (const int64_t page : {1, 2, 3, 4}) {
        // Pages that cannot be had stop the sweeps: each is asked for when it is shown.
        viewer->gotoPageAtIndex(page, false);
        EXPECT_TRUE(waitFor([&] { return viewer->pageSource()->pageState(page).value_or("").size() > 0; })) << page;
        EXPECT_EQ(viewer->pageSource()->pageState(page), "error_access_failed") << page;
    }
    EXPECT_FALSE(driver.visibleAlert());
    for (const auto& target : pageRequests()) {
        EXPECT_EQ(target.find("evil"), std::string::npos);
        EXPECT_EQ(target.find("elsewhere"), std::string::npos);
    }
    EXPECT_EQ(failureText(2), "pdfpicker_err_page_not_found\npdfpicker_ttl_slide_info\n@evil/x.jpg");
    EXPECT_EQ(failureText(1), "pdfpicker_err_page_not_found\npdfpicker_ttl_slide_info\n[\x10]\xEF\xBC\x9A"
                              "folder_name_myfolder2/Docs/A.pdf\nword_page4\x10");
    server->recorder().clear();
    for (const int64_t page : {1, 2}) {
        EXPECT_FALSE(viewer->pageSource()->downloadPage(page, PdfPageSource::kAutoRetryCount)) << page << ": for good";
    }
    EXPECT_TRUE(pageRequests().empty());
}

TEST_F(SlideViewerTest, AFirstPageThatMustNotBeAskedForOrAnEmptyListOpensWithoutASecondRequest) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int64_t pages;
    };
    const std::vector<Case> cases = {
        {"a picture elsewhere first", {{"@evil/x.jpg", 1}, {kPicture, 2}}, 2},
        {"a page of a path outside the file spaces first", {{"/FOLDER/Docs/A.pdf", 1, 1}}, 1},
        {"no pages", {}, 0},
    };
    for (const auto& c : cases) {
        open(c.entries, std::string(c.name) + ".slist");
        ASSERT_TRUE(viewer) << c.name;
        EXPECT_EQ(viewer->pageCount(), c.pages) << c.name;
        EXPECT_TRUE(pageRequests().empty()) << c.name;
        EXPECT_FALSE(driver.visibleAlert()) << c.name;
        if (c.pages > 0) {
            EXPECT_EQ(viewer->pageSource()->pageState(0), "error_access_failed") << c.name;
        }
        endPageWork(viewer, *navigation, *clock_);
    }
}

TEST(SlidePageCaption, TheSourceWithItsAreaAndAMyFolderOwnerOnly) {
    pf::Localization::setTable({});
    struct Case {
        std::string path;
        bool picture;
        int64_t page;
        std::optional<std::string> owner;
        std::string message;
        std::string caption;
    };
    const std::vector<Case> cases = {
        {"/FILE/Docs/a.pdf", false, 2, "Bob", "folder_name_myfolder2/Docs/a.pdf\nword_page3",
         "[\x10" "Bob]\xEF\xBC\x9A" "folder_name_myfolder2/Docs/a.pdf\nword_page3\x10"},
        {"/SHAREFILE/Team/b.pdf", false, 0, "Ben", "folder_name_sharefolder2/Team/b.pdf\nword_page1",
         "folder_name_sharefolder2/Team/b.pdf\nword_page1"},
        {"/FILE/Photos/p.png", true, 0, std::nullopt, "folder_name_myfolder2/Photos/p.png",
         "[\x10]\xEF\xBC\x9A" "folder_name_myfolder2/Photos/p.png\x10"},
        {"@evil/x.jpg", true, 0, "Eve", "@evil/x.jpg", "@evil/x.jpg"},
    };
    for (const auto& c : cases) {
        PdfInfoModel slide;
        slide.fullPathPDF = c.path;
        slide.isImagePIC = c.picture;
        slide.indexPageNo = c.page;
        slide.OwnerName = c.owner;
        EXPECT_EQ(SlidePageInfo::messageOf(slide), c.message) << c.path;
        EXPECT_EQ(SlidePageInfo::captionOf(slide), c.caption) << c.path;
    }
    pf::Localization::clearTable();
}

TEST_F(SlideViewerTest, MovingAPageRenumbersTheRangeBetweenAndRedrawsIt) {
    open(pagesOf(kDocument, 5));
    ASSERT_TRUE(viewer);
    viewer->gotoPageAtIndex(4, false);
    redrawn.clear();
    struct Ignored {
        const char* text;
        const char* why;
    };
    for (const Ignored& ignored : {Ignored{"", "empty"}, Ignored{"0", "below 1"}, Ignored{"6", "above the count"},
                                   Ignored{"5", "its own place"}, Ignored{"x", "no number"}}) {
        viewer->changeSlideNumber(ignored.text);
        EXPECT_EQ(pagesInOrder(), (std::vector<int64_t>{1, 2, 3, 4, 5})) << ignored.why;
    }
    EXPECT_FALSE(saveEnabled());

    viewer->changeSlideNumber("2");
    EXPECT_EQ(pagesInOrder(), (std::vector<int64_t>{1, 5, 2, 3, 4}));
    EXPECT_EQ(numbersInOrder(), (std::vector<int64_t>{0, 1, 2, 3, 4}));
    pf::RunLoop::main()->runFor(0.1);
    EXPECT_EQ(redrawn, (std::set<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(viewer->currentPageIndex(), 4) << "the place stays; it shows the page moved there";
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(viewer->slidePageSource()->getPdfInfoModelFromPageIndex(1)->indexPageNo, 4) << "the downloads follow";
}

TEST_F(SlideViewerTest, TheNumberFieldRefusesEachKeystrokeThatLeavesNoPlace) {
    open(pagesOf(kDocument, 5));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(driver.tap(buttonOf(viewer->barButtonItemSlidechange())));
    driver.settle();
    const auto alert = driver.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "pdfpicker_ttl_change_slide_num");
    EXPECT_TRUE(record->isShowRenameDialog.load());
    const auto field = alert->textFields().front();
    EXPECT_EQ(field->tag(), SlideNumberField::kFieldTag);
    ASSERT_TRUE(driver.tap(field));
    struct Key {
        const char* typed;  // "<" deletes backwards
        const char* shown;
    };
    for (const Key& key : {Key{"0", ""}, Key{"6", ""}, Key{"1", "1"}, Key{"2", "1"}, Key{"<", ""}, Key{"9", ""},
                           Key{"4", "4"}}) {
        if (std::string(key.typed) == "<") {
            ASSERT_TRUE(driver.deleteBackward());
        } else {
            ASSERT_TRUE(driver.typeText(key.typed));
        }
        EXPECT_EQ(field->text(), key.shown) << "after " << key.typed;
    }
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    EXPECT_FALSE(record->isShowRenameDialog.load());
    EXPECT_EQ(pagesInOrder(), (std::vector<int64_t>{2, 3, 4, 1, 5}));
}

TEST_F(SlideViewerTest, ADeleteMarkTwiceLeavesTheListAsItWas) {
    open(pagesOf(kDocument, 3));
    ASSERT_TRUE(viewer);
    const auto button = buttonOf(viewer->barButtonItemSlidedelete());
    ASSERT_TRUE(button);
    ASSERT_TRUE(driver.tap(button));
    EXPECT_FALSE(viewer->slideLists().edit()[0]->isSelected);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(viewer->pageCount(), 3) << "marked pages stay until the save";
    viewer->gotoPageAtIndex(1, false);
    EXPECT_FALSE(button->isSelected()) << "the button follows the page on screen";
    viewer->gotoPageAtIndex(0, false);
    EXPECT_TRUE(button->isSelected());
    viewer->goToSlideDelete();  // the moves hid the bar
    EXPECT_TRUE(viewer->slideLists().edit()[0]->isSelected);
    EXPECT_FALSE(button->isSelected());
    EXPECT_FALSE(viewer->slideLists().canShowSlideExitDialog());
    EXPECT_FALSE(saveEnabled());
}

TEST_F(SlideViewerTest, PagesAddedFollowTheLargestNumberAndShowWhenTheViewerComesBack) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<int64_t> numbers;  // after adding three
    };
    const std::vector<Case> cases = {
        {"five pages", pagesOf(kDocument, 5), {0, 1, 2, 3, 4, 5, 6, 7}},
        {"numbers with gaps", {{kDocument, 1, 1}, {kDocument, 5, 2}, {kDocument, 9, 3}}, {0, 4, 8, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        open(c.entries);
        ASSERT_TRUE(viewer) << c.name;
        const int64_t before = viewer->pageCount();
        addWhileHidden({kPicture, kPicture, kPicture});
        ASSERT_EQ(navigation->topViewController(), viewer) << c.name;
        EXPECT_EQ(numbersInOrder(), c.numbers) << c.name;
        EXPECT_FALSE(viewer->isNeedRefreshForAdd()) << c.name;
        EXPECT_EQ(viewer->pageCount(), before + 3) << c.name;
        EXPECT_EQ(viewer->imageCount(), static_cast<uint64_t>(before + 3)) << c.name;
        EXPECT_EQ(viewer->pageNumberInfo(), "1/" + std::to_string(before + 3)) << c.name;
        EXPECT_TRUE(saveEnabled()) << c.name;

        viewer->slideCommands().goToSlideSaveExecute(std::nullopt);  // over the list
        driver.settle();
        ASSERT_EQ(targets().back().substr(0, 4), "PUT ") << c.name;
        const auto stored = server->store().child(myRoot().id, "s.slist");
        ASSERT_TRUE(stored) << c.name;
        const auto saved = SlideListFile::pagesOf(*pf::FileUtil::readText(server->store().contentPath(stored->id).string()));
        ASSERT_EQ(saved.size(), static_cast<size_t>(before + 3)) << c.name;
        for (size_t index = 0; index < saved.size(); ++index) {
            EXPECT_EQ(saved[index]->isImagePIC, index >= static_cast<size_t>(before)) << c.name << " " << index;
            EXPECT_EQ(saved[index]->slideNum, static_cast<int64_t>(index)) << c.name;
        }
        endPageWork(viewer, *navigation, *clock_);
        server->store().remove(stored->id);
    }
}

TEST_F(SlideViewerTest, TheAddButtonPushesTheSlidePickerAndTheItemsFollowTheFile) {
    open(pagesOf(kDocument, 2));
    ASSERT_TRUE(viewer);
    for (const auto& item : {viewer->barButtonItemSlidedelete(), viewer->barButtonItemSlidechange(),
                             viewer->barButtonItemSlideInfo(), viewer->barButtonItemSlideAdd()}) {
        EXPECT_TRUE(item->isEnabled());
    }
    ASSERT_TRUE(driver.tap(buttonOf(viewer->barButtonItemSlideAdd()))) << driver.lastError();
    driver.settle();
    const auto picker = std::dynamic_pointer_cast<SlideSelectViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->fileInsertType, SlideSelectViewController::kAddToViewedList);
    (void)navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(viewer->pageCount(), 2) << "nothing added, nothing changed";

    ASSERT_TRUE(driver.tap(buttonOf(viewer->barButtonItemSlideInfo())));
    EXPECT_EQ(alertText(), "pdfpicker_ttl_slide_info / folder_name_myfolder2/Docs/A.pdf\nword_page1");

    viewer->fileInfo()->isReadOnly = true;  // as an offline or locked list reads
    viewer->viewWillAppear(false);
    for (const auto& item : {viewer->barButtonItemSlidedelete(), viewer->barButtonItemSlidechange(),
                             viewer->barButtonItemSlideAdd()}) {
        const auto button = buttonOf(item);
        ASSERT_TRUE(button);
        EXPECT_FALSE(item->isEnabled());
        EXPECT_FALSE(button->isEnabled());
    }
    EXPECT_TRUE(viewer->barButtonItemSlideInfo()->isEnabled());
}

}  // namespace
}  // namespace qv::test
