// The thumbnails of a folder screen: every picture of a listing asked once, the answers drawn
// in the screen's rows, a page tab that puts its page first, and a new listing that empties
// the queue so that the worker ends.
#include "BrowserEmulatorTest.h"
#include "FolderScreenTestSupport.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "browser/ThumbnailDownloadQueue.h"
#include "config/CalendarDataManager.h"

#include <numeric>

namespace qv::test {
namespace {

// Thirty pictures lie one level below the folder where the screen rests, so each test decides for
// itself when they are listed. With the parent row at index 0, the pictures take rows 1 to 30.
class FolderThumbnails : public FolderScreenTest {
protected:
    void SetUp() override {
        FolderScreenTest::SetUp();
        service->setDelegate(hub);
        const std::string jpeg = jpegText(12, 9);
        const auto pictures = folder("", "Pictures");
        for (int i = 0; i < 30; ++i) {
            // Names that are escaped in a request: a blank, and characters outside ASCII.
            file(pictures.id, "写真 " + std::to_string(10 + i) + ".jpg", jpeg);
        }
        screen = push();
        tapRow("folder_name_myfolder2");
    }
    // Queued commands are finished while the screen still exists, then the screen is released, and
    // only then does the base fixture take down what both rely on. The null check covers a setup
    // that ended before there was a service.
    void TearDown() override {
        if (service) pf::RunLoop::main()->runWhile([this] { service->finishQueuedCommands(); });
        screen.reset();
        FolderScreenTest::TearDown();
    }

    size_t thumbnailsAsked() const {
        size_t asked = 0;
        for (const auto& line : targets()) asked += line.find("?thumbnail=50x50") != std::string::npos ? 1 : 0;
        return asked;
    }
    // The upper end is excluded: range(24, 31) gives the seven indexes 24 to 30. The start must
    // not exceed the end, since a negative difference would turn into a huge size.
    static std::vector<int64_t> range(int64_t from, int64_t to) {
        std::vector<int64_t> indexes(static_cast<size_t>(to - from));
        std::iota(indexes.begin(), indexes.end(), from);
        return indexes;
    }

    std::shared_ptr<ShareViewController> screen;
};

// The worker sleeps on the test's clock, so the loop alternates short slices of the main loop with
// one second of clock time whenever the worker is asleep. The limit of 2000 turns makes a stuck
// worker fail the test instead of hanging it.
TEST_F(FolderThumbnails, EveryPictureIsAskedOnceAndDrawnInItsRow) {
    tapRow("Pictures");
    for (int turn = 0; turn < 2000 && thumbnailsAsked() < 30; ++turn) {
        (void)pf::RunLoop::main()->runSlice(0.01);
        if (clock_->waitForSleeper(ThumbnailDownloadQueue::kWorkerName, 0.01)) clock_->advance(1.0);
    }
    // Thirty requests asked does not mean thirty answers handled, so the command queue has to
    // drain and the worker has to end before the rows are looked at.
    EXPECT_TRUE(driver.runUntil([&] { return hub->toDoCount() == 0; }));
    screen->thumbnailQueue().waitForWorkerEnd();
    EXPECT_FALSE(screen->thumbnailManagerRunning());
    EXPECT_EQ(thumbnailsAsked(), 30u);
    for (const auto& row : screen->dataArray) {
        if (row->fileExt != StorageServiceLogic::kKindPicture) continue;
        const auto& thumbnails = row->imgThumnails();
        EXPECT_TRUE(thumbnails.count(std::string(CalendarDataManager::kThumbnailSizeKey))) << row->displayNameShow();
    }
}

// The two commands put on the hub first keep the worker in its busy wait, so the queue holds still
// long enough to be compared and no thumbnail is requested at all.
TEST_F(FolderThumbnails, APageTabPutsItsPageFirstAndANewListingEndsTheWorker) {
    for (int i = 0; i < 2; ++i) hub->addToDoCommand(CommandFactory::makeGetCommand({}, "/FILE/busy", {}));
    tapRow("Pictures");
    ASSERT_TRUE(clock_->waitForSleeper(ThumbnailDownloadQueue::kWorkerName));
    EXPECT_EQ(screen->thumbnailQueue().pendingIndexes(), range(1, 31)) << "the parent row is row 0";

    // The second tab starts at row 24. Its rows 24 to 30 move to the front, and rows 1 to 23
    // follow in their former order, so none is lost or doubled.
    ASSERT_TRUE(driver.tap(screen->pageBar()->scrollView()->subviews().at(1))) << driver.lastError();
    driver.settle();
    auto reordered = range(24, 31);
    const auto earlier = range(1, 24);
    reordered.insert(reordered.end(), earlier.begin(), earlier.end());
    EXPECT_EQ(screen->thumbnailQueue().pendingIndexes(), reordered);

    tapLeftButton(*screen);
    EXPECT_TRUE(screen->thumbnailQueue().pendingIndexes().empty()) << "leaving the folder";
    // The worker is still asleep on the test's clock. Without this advance it would not wake to
    // find the queue empty, and the wait for its end would not return.
    clock_->advance(ThumbnailDownloadQueue::kBusyWaitSeconds);
    screen->thumbnailQueue().waitForWorkerEnd();
    EXPECT_FALSE(screen->thumbnailManagerRunning());
    EXPECT_EQ(thumbnailsAsked(), 0u);
}

}  // namespace
}  // namespace qv::test
