#include "support/NavigationEmulatorTest.h"
#include "support/PageWorkEnd.h"

#include "viewer/AnnotationSaveCommands.h"
#include "viewer/DerivedPageImages.h"
#include "viewer/ImageScrollView.h"
#include "viewer/ImageThumbView.h"
#include "viewer/PdfImageViewController.h"
#include "viewer/PdfPageSource.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "server/PageDocuments.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <thread>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class PageViewerTest : public NavigationEmulatorTest {
public:
    using FacadeEmulatorTest::server;

    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        record->enablePDFViewer = true;
    }
    void TearDown() override {
        endPageWork(viewer, *navigation, *clock_);
        NavigationEmulatorTest::TearDown();
    }

    // A document of generated pages, opened through the open dispatcher as a person does.
    void open(int count, std::vector<int> missing = {}, const std::string& name = "Pages.pdf") {
        made = qvserver::PageDocuments::make(server->store(), server->config(),
                                             {"ann", "Docs/" + name, count, 200, 280, "jpeg", missing});
        document = std::make_shared<fileInformation>();
        document->uk = "/FILE/" + made.id + "/" + name;
        document->displayName = name;
        document->fullPath = "/Docs/" + name;
        document->fileExt = 8;
        document->timestamp = std::to_string(made.modifiedMs);
        server->recorder().clear();
        StorageServiceLogic::openFile(document, nullptr, false, navigation);
        driver.settle();
        viewer = std::dynamic_pointer_cast<PdfImageViewController>(navigation->topViewController());
    }
    bool waitFor(const std::function<bool()>& done) {
        return pf::RunLoop::main()->runUntil(done, 20, pf::RunLoop::VirtualTime::hold);
    }
    // The page numbers asked for, in order.
    std::vector<int> pagesAsked() {
        std::vector<int> pages;
        for (const auto& request : server->recorder().requests()) {
            const auto at = request.target.find("?pageno=");
            if (request.target.starts_with("/PDF") && at != std::string::npos) pages.push_back(std::stoi(request.target.substr(at + 8)));
        }
        return pages;
    }
    bool anyRangeHeader() {
        for (const auto& request : server->recorder().requests()) {
            for (const auto& [name, value] : request.headers) {
                if (pf::toLower(name) == "range" && request.target.starts_with("/PDF")) return true;
            }
        }
        return false;
    }
    void settleDownloads() { ASSERT_TRUE(clock_->waitForSleepers(2, 5)); }
    void failFromNowOn(int status, const std::string& body = "") {
        qvserver::FaultRule rule;
        rule.method = "GET";
        rule.pathPattern = "/PDF*";
        rule.status = status;
        rule.body = body;
        server->faults().add(rule);
    }
    qvserver::StoredObject made;
    std::shared_ptr<fileInformation> document;
    std::shared_ptr<PdfImageViewController> viewer;
};

TEST_F(PageViewerTest, PagesComeDownAroundTheCurrentOneOnceEachWithoutRanges) {
    open(10);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->pageCount(), 10);
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1})) << "the opener fetched page 1";
    viewer->gotoPageAtIndex(5, false);
    ASSERT_TRUE(waitFor([&] { return pagesAsked().size() >= 2; }));
    EXPECT_EQ(pagesAsked()[1], 6) << "the page on screen first";
    ASSERT_TRUE(clock_->waitForSleepers(4, 5)) << "two sweeps of page 0 and two of page 5 wait";
    clock_->advance(PdfPageSource::kSweepDelay);
    ASSERT_TRUE(waitFor([&] { return viewer->pageSource()->isDownloadCompleted(); }));
    std::vector<int> asked = pagesAsked();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "each once, pageno=1 never again";
    EXPECT_FALSE(anyRangeHeader());
    for (const int64_t page : {0, 3, 9}) {
        const auto files = viewer->pageSource()->files();
        EXPECT_TRUE(fs::exists(files->thumbFilePathAtIndex(page))) << page;
        const pf::Image low = pf::Image::fromFile(files->lowQualityFilePathAtIndex(page));
        EXPECT_NEAR(low.size().width, 375.0 * 200 / 280, 1) << "fitted into a screen-wide square";
        EXPECT_EQ(low.size().height, 375);
        const pf::Image thumb = pf::Image::fromFile(files->thumbFilePathAtIndex(page));
        EXPECT_EQ(thumb.size().height, 80) << page;
    }
}

TEST_F(PageViewerTest, MovingDuringTheWaitEndsTheSweepsAndAOnePageDocumentSweepsNothing) {
    open(10);
    ASSERT_TRUE(clock_->waitForSleepers(2, 5));
    viewer->gotoPageAtIndex(1, false);
    viewer->gotoPageAtIndex(0, false);  // back: page 0's sweeps were asked anew
    ASSERT_TRUE(waitFor([&] { return pagesAsked().size() >= 2; }));
    server->recorder().clear();
    viewer->state()->currentPageIndex = 4;  // a move no sweep started from
    ASSERT_TRUE(clock_->waitForSleepers(6, 5));
    clock_->advance(PdfPageSource::kSweepDelay);
    pf::RunLoop::main()->runFor(0.2);
    EXPECT_TRUE(pagesAsked().empty()) << "every sweep saw the page had changed";

    viewer.reset();
    (void)navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    open(1, {}, "One page.pdf");
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->pageCount(), 1);
    ASSERT_TRUE(clock_->waitForSleepers(2, 5));
    clock_->advance(PdfPageSource::kSweepDelay);
    pf::RunLoop::main()->runFor(0.2);
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1}));
}

TEST_F(PageViewerTest, FailuresAreSaidOncePerVisit) {
    struct Case {
        const char* name;
        std::function<void(PageViewerTest&)> fault;
        std::string alert;
        bool stopsSweeps;
    };
    const std::vector<Case> cases = {
        {"missing", [](PageViewerTest& t) { t.failFromNowOn(404); }, "message_file_have_be_deleted_can_not_get_page", true},
        {"changed",
         [](PageViewerTest& t) {
             t.made.modifiedMs += 1000;  // a newer version than the record names
             t.server->store().update(t.made);
         },
         "message_can_not_get_file_for_updated", true},
        {"server error", [](PageViewerTest& t) { t.failFromNowOn(500); }, "message_please_try_to_get_page_again", false},
    };
    for (const Case& c : cases) {
        open(3, {}, std::string(c.name) + ".pdf");
        ASSERT_TRUE(viewer) << c.name;
        c.fault(*this);
        viewer->gotoPageAtIndex(1, false);
        ASSERT_TRUE(waitFor([&] { return driver.visibleAlert() != nullptr; })) << c.name;
        EXPECT_EQ(qvtest::visibleAlertTitle(driver), c.alert) << c.name;
        ASSERT_TRUE(driver.tapAlertAction(driver.visibleAlert()->actions().front()->title()));
        EXPECT_EQ(viewer->pageSource()->downloadPage(1, PdfPageSource::kAutoRetryCount), c.stopsSweeps) << c.name;
        pf::RunLoop::main()->runFor(0.2);
        EXPECT_FALSE(driver.visibleAlert()) << c.name << ": once per visit";
        server->faults().clear();
        if (!c.stopsSweeps) {
            viewer->gotoPageAtIndex(2, false);
            viewer->gotoPageAtIndex(1, false);
            EXPECT_TRUE(waitFor([&] { return viewer->pageSource()->pageState(1).value_or("").size() > 0; }))
                << "fetched again on return";
        }
        viewer->forceGoBack();
        driver.settle();
        viewer.reset();
    }
}

TEST_F(PageViewerTest, WithTheNetworkDownNothingIsAskedAndTheAlertComesAgainOnlyAfterAMove) {
    open(3);
    ASSERT_TRUE(viewer);
    server->recorder().clear();
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    viewer->gotoPageAtIndex(1, false);
    ASSERT_TRUE(waitFor([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "Network Error");
    ASSERT_TRUE(driver.tapAlertAction(driver.visibleAlert()->actions().front()->title()));
    (void)viewer->imageAtIndex(1);
    pf::RunLoop::main()->runFor(0.2);
    EXPECT_FALSE(driver.visibleAlert());
    viewer->scrollViewWillBeginDragging(*viewer->pagingScrollView());  // a drag starts
    viewer->scrollViewDidEndDecelerating(*viewer->pagingScrollView());
    (void)viewer->imageAtIndex(1);
    ASSERT_TRUE(waitFor([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_TRUE(pagesAsked().empty());
}

TEST_F(PageViewerTest, BytesThatAreNoImageLeaveThePageBusy) {
    open(2);
    failFromNowOn(200, "not a picture");
    viewer->gotoPageAtIndex(1, false);
    ASSERT_TRUE(waitFor([&] { return viewer->pageSource()->pageState(1).value_or("").size() > 0; }));
    EXPECT_FALSE(viewer->pageSource()->imageAtIndex(1).isImage());
    driver.settle();
    for (const auto& page : viewer->visiblePages()) EXPECT_FALSE(page->hasImage());
}

TEST_F(PageViewerTest, BackDeletesThePageFilesAndWithTheCacheOnlyTheDerivedOnes) {
    for (const bool cache : {false, true}) {
        hub->storageConfig->useCache = cache ? 1 : 0;
        open(2, {}, cache ? "Cached.pdf" : "Plain.pdf");
        ASSERT_TRUE(viewer) << cache;
        EXPECT_EQ(viewer->isUseCache(), cache);
        const auto files = viewer->pageSource()->files();
        const std::string page = files->imageFileForPage(0);
        ASSERT_TRUE(fs::exists(files->lowQualityFilePathAtIndex(0))) << cache;
        EXPECT_TRUE(navigation->isNavigationBarHidden()) << "the viewer draws its own bar";
        ASSERT_TRUE(driver.tap(ImageViewController::kBackLabel));
        driver.settle();
        EXPECT_NE(navigation->topViewController(), viewer);
        EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the screen below has its bar again";
        // Pages under way when the viewer closed end on their own threads: wait for the last.
        const std::weak_ptr<PdfPageSource> source = viewer->pageSource();
        viewer.reset();
        ASSERT_TRUE(waitFor([&] { return source.expired(); })) << cache;
        EXPECT_FALSE(fs::exists(PdfPageFiles::pdfImageFolder())) << cache;
        EXPECT_EQ(fs::exists(page), cache) << "page files stay in the cache";
        EXPECT_FALSE(fs::exists(files->lowQualityFilePathAtIndex(0)));
        EXPECT_FALSE(fs::exists(files->thumbFilePathAtIndex(0)));
    }
}

// A page whose connection broke waits to be asked again; closing the viewer ends that wait at
// once (the clock never moves here), so nothing of the viewer outlives it by minutes.
TEST_F(PageViewerTest, ClosingEndsTheRetryWaitOfAPageUnderWay) {
    open(3);
    ASSERT_TRUE(viewer);
    settleDownloads();
    qvserver::FaultRule cut;
    cut.method = "GET";
    cut.pathPattern = "/PDF*";
    cut.dropConnection = true;
    server->faults().add(cut);
    viewer->gotoPageAtIndex(1, false);
    ASSERT_TRUE(clock_->waitForSleepers(5, 10)) << "page 0's and page 1's sweeps, and page 1's retry wait";
    viewer->forceGoBack();
    driver.settle();
    const std::weak_ptr<PdfPageSource> source = viewer->pageSource();
    viewer.reset();
    EXPECT_TRUE(waitFor([&] { return source.expired(); })) << "a download still waits to retry";
}

TEST_F(PageViewerTest, ACountBelowOneOpensNoViewerAndAViewerMadeWithOneCloses) {
    qvserver::FaultRule noCount;
    noCount.method = "GET";
    noCount.pathPattern = "/PDF*";
    noCount.headers = {{"x-xqs-pdf-page-count", ""}};
    server->faults().add(noCount);
    open(2);
    EXPECT_FALSE(viewer);
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 1})) << "asked again past the cache, then given up";
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "message_please_try_to_get_page_again");
    ASSERT_TRUE(driver.tapAlertAction(driver.visibleAlert()->actions().front()->title()));

    server->recorder().clear();
    settings->pdfImageViewerPageCount = 0;
    settings->currentFileInfo.set(document);
    auto countless = std::make_shared<PdfImageViewController>(false);
    navigation->pushViewController(countless, false);
    driver.settle();
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "message_please_try_to_get_page_again");
    EXPECT_NE(navigation->topViewController(), countless);
    EXPECT_TRUE(pagesAsked().empty());
}

TEST_F(PageViewerTest, ReadOnlyRule) {
    struct Case {
        bool flag;
        const char* lockUser;
        bool openedReadOnly;
        bool expected;
    };
    for (const Case& c : {Case{true, "", false, true}, Case{false, "ben", false, true}, Case{false, "ann", false, false},
                          Case{false, "", true, true}, Case{false, "", false, false}}) {
        auto file = std::make_shared<fileInformation>();
        file->uk = "/FILE/x/a.pdf";
        file->isReadOnly = c.flag;
        file->lockUserId = c.lockUser;
        settings->readOnlyInfo.set(c.openedReadOnly ? std::make_shared<fileInformation>(*file) : nullptr);
        PdfImageViewController screen(false);
        screen.setFileInfo(file);
        EXPECT_EQ(screen.isReadOnlyFile(), c.expected) << c.flag << " " << c.lockUser << " " << c.openedReadOnly;
    }
}

TEST_F(PageViewerTest, TheOverlayCoversTheViewAndTheSavedAlertCloses) {
    auto host = std::make_shared<pf::View>(pf::Rect(0, 0, 375, 667));
    window->addSubview(host);
    const auto overlay = PdfImageViewController::showActivitorInSubView(host);
    EXPECT_EQ(overlay->frame(), host->bounds());
    EXPECT_TRUE(overlay->isUserInteractionEnabled()) << "it takes the touches";
    EXPECT_TRUE(driver.findByText("word_loading2"));
    EXPECT_EQ(driver.findByText("word_loading2")->frame(), (pf::Rect{87.5, 383.5, 200, 50}));
    PdfImageViewController::hideActivitorInSubView(overlay);
    EXPECT_FALSE(overlay->superview());

    open(2);
    ASSERT_TRUE(viewer);
    viewer->alertViewTag(9000, 0, {});
    EXPECT_EQ(navigation->topViewController(), viewer) << "other tags do nothing";
    viewer->alertViewTag(AnnotationSaveCommands::kSavedAlertTag, 0, {});
    driver.settle();
    EXPECT_NE(navigation->topViewController(), viewer);
}

TEST_F(PageViewerTest, LargePagesAreHalvedInTheirFile) {
    auto state = std::make_shared<PageViewerState>();
    PdfPageSource::Document plain;
    plain.key = "/FILE/x/a.pdf";
    plain.displayName = "a.pdf";
    PdfPageSource source(plain, 1, false, state, true, 375);
    for (const auto& [size, stored] : std::vector<std::pair<pf::Size, pf::Size>>{{{4000, 3000}, {2000, 1500}},
                                                                                 {{2900, 3000}, {2900, 3000}}}) {
        const std::string file = Path::temporaryDirectory() + "/page.jpg";
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(
            file, pf::Image::blank(static_cast<int>(size.width), static_cast<int>(size.height)).jpegData(0.5)));
        EXPECT_EQ(source.readPageHalvingIfLarge(file).size(), stored);
        EXPECT_EQ(pf::Image::fromFile(file).size(), stored) << size.width;
    }
}

// Derived images made one at a time; this one records the order and can hold its turn.
class RecordedGeneration : public DerivedPageImages {
public:
    using DerivedPageImages::DerivedPageImages;
    void generateAll(const pf::Image&, int64_t index) override {
        std::unique_lock lock(mutex);
        order.push_back(index);
        released.wait(lock, [&] { return !holding || index != 3; });
    }
    std::mutex mutex;
    std::condition_variable released;
    bool holding = true;
    std::vector<int64_t> order;
};

TEST(DerivedPageImagesTurns, TheNearestWaitingPageGoesFirstTiesByArrival) {
    auto state = std::make_shared<PageViewerState>();
    state->currentPageIndex = 3;
    auto files = std::make_shared<PdfPageFiles>("/FILE/x/a.pdf", "a.pdf", false);
    RecordedGeneration turns(files, state, true, 375);
    std::vector<std::thread> workers;
    const auto start = [&](int64_t index, std::vector<int64_t> waiting) {
        workers.emplace_back([&turns, index] { turns.generateAllInBackground(pf::Image::blank(1, 1), index); });
        while (turns.waitingWorkers() != waiting) std::this_thread::yield();
    };
    workers.emplace_back([&] { turns.generateAllInBackground(pf::Image::blank(1, 1), 3); });
    while (!turns.isGenerating()) std::this_thread::yield();
    start(9, {9});
    start(2, {9, 2});
    start(4, {9, 2, 4});
    {
        std::lock_guard lock(turns.mutex);
        turns.holding = false;
    }
    turns.released.notify_all();
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(turns.order, (std::vector<int64_t>{3, 2, 4, 9}));
}

}  // namespace
}  // namespace qv::test
