/*
 * Runs a ThumbnailDownloadQueue whose worker sleeps on the fixture's clock_, so each test decides
 * when a waiting worker goes on. The first test lets requests through to the emulated server and
 * checks their number and overlap. The others call keepTheHubBusy() first, which leaves the
 * indexes queued so that pendingIndexes() can be compared as an exact list. Those tests wait for
 * the worker to be asleep before they move the clock or drop the hub, because only then is its
 * state known.
 */
#include "BrowserEmulatorTest.h"

#include "browser/ThumbnailDownloadQueue.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace qv::test {
namespace {

class ThumbnailQueueTest : public BrowserEmulatorTest {
protected:
    void TearDown() override {
        // The queue goes down before the base fixture, since a test can end with its worker still
        // asleep on clock_.
        if (queue) queue->shutdown();
        BrowserEmulatorTest::TearDown();
    }

    // Rows the emulator does not need: picture records of a listing.
    static FileInfoList pictureRecords(int count) {
        FileInfoList rows;
        for (int i = 0; i < count; ++i) {
            auto row = std::make_shared<fileInformation>();
            row->uk = "/FILE/Pictures/p" + std::to_string(i) + ".jpg";
            row->fileExt = FileKindIcons::kKindPicture;
            rows.push_back(row);
        }
        return rows;
    }

    static std::vector<int64_t> range(int64_t from, int64_t to) {
        // The range is half-open: range(24, 60) gives the 36 values 24 to 59. Here from must not
        // exceed to, as a negative difference would become a huge size in the cast.
        std::vector<int64_t> indexes(static_cast<size_t>(to - from));
        std::iota(indexes.begin(), indexes.end(), from);
        return indexes;
    }
    static std::vector<int64_t> joined(std::vector<int64_t> a, const std::vector<int64_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    std::shared_ptr<ThumbnailDownloadQueue> queue = ThumbnailDownloadQueue::create();
};

TEST_F(ThumbnailQueueTest, ThirtyPicturesAreAllAskedOnceWithNeverMoreThanTwoInFlight) {
    const FileInfoList rows = pictures(30);
    qvserver::FaultRule hold;
    hold.method = "GET";
    hold.pathPattern = "/FILE/*";
    // The delay makes requests overlap. Without it one could finish before the next begins, and
    // the peak of two checked below might not be reached.
    hold.delay = std::chrono::milliseconds(20);
    server->faults().add(hold);

    queue->startDownloadThumbnail(rows, {});
    EXPECT_TRUE(queue->thumbnailManagerRunning());
    // Each turn gives the main run loop a slice, then moves the clock on if the worker is asleep,
    // as its wait does not pass by itself. The limit of 2000 turns ends the loop when requests
    // stay away, and the count below then fails.
    for (int turn = 0; turn < 2000 && thumbnailTargets().size() < 30; ++turn) {
        (void)pf::RunLoop::main()->runSlice(0.01);
        if (clock_->waitForSleeper(ThumbnailDownloadQueue::kWorkerName, 0.01)) {
            clock_->advance(ThumbnailDownloadQueue::kBusyWaitSeconds);
        }
    }
    queue->waitForWorkerEnd();
    EXPECT_FALSE(queue->thumbnailManagerRunning());
    EXPECT_EQ(server->recorder().mostInFlight("?thumbnail="), 2u) << "held by the delay, two at a time";

    const auto asked = thumbnailTargets();
    EXPECT_EQ(asked.size(), 30u);
    // Thirty requests with thirty different targets rule out a repeated picture standing in for a
    // skipped one.
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), 30u) << "each picture once";
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row->isStartDownloadThumbnail; }));
}

TEST_F(ThumbnailQueueTest, WhileTheHubIsBusyAPageChangeReordersAndANewListingEndsTheWorker) {
    keepTheHubBusy();
    queue->startDownloadThumbnail(pictureRecords(60), {});
    ASSERT_TRUE(clock_->waitForSleeper(ThumbnailDownloadQueue::kWorkerName));
    EXPECT_EQ(queue->pendingIndexes(), range(0, 60)) << "all queued at once, in list order";

    queue->reorderForPage(1);
    // The argument counts pages from zero, so 1 is the second page. With 24 records a page, its
    // own indexes come first, then the later ones, then the earlier ones.
    EXPECT_EQ(queue->pendingIndexes(), joined(range(24, 60), range(0, 24))) << "page 2 of 3: 24–47, 48+, 0–23";
    queue->reorderForPage(2);
    // The last page has only 12 records, 48 to 59, and nothing after it, so the order goes
    // straight on to 0 to 47.
    EXPECT_EQ(queue->pendingIndexes(), joined(range(48, 60), range(0, 48)));

    queue->removeALLThumbnailManagerArray();
    // The worker is still asleep on clock_. One busy wait has to pass for it to look at the
    // emptied list and end.
    clock_->advance(ThumbnailDownloadQueue::kBusyWaitSeconds);
    queue->waitForWorkerEnd();
    EXPECT_FALSE(queue->thumbnailManagerRunning());
    EXPECT_TRUE(thumbnailTargets().empty()) << "nothing asked while the hub was busy";
}

TEST_F(ThumbnailQueueTest, AWorkerAsleepOnABusyHubDoesNotKeepTheHub) {
    keepTheHubBusy();
    queue->startDownloadThumbnail(pictureRecords(3), {});
    ASSERT_TRUE(clock_->waitForSleeper(ThumbnailDownloadQueue::kWorkerName));
    // A sign-out lets the hub go while the worker sleeps: it must end there, on this thread.
    const std::weak_ptr<CalendarDataManager> old = hub;
    // The app delegate and the fixture each hold the hub. With both references dropped, the weak
    // pointer expires only if the sleeping worker holds none of its own.
    commonAppDelegate::setCalDataManger(nullptr);
    hub.reset();
    EXPECT_TRUE(old.expired()) << "the sleeping worker kept the hub, and would end it on its own thread";
    queue->shutdown();
    queue->waitForWorkerEnd();
}

TEST_F(ThumbnailQueueTest, ARecordIsAskedOnceANewListingAsksAgainAndOtherRowsStartNothing) {
    keepTheHubBusy();
    auto rows = pictureRecords(3);
    // With a PDF in the middle the pictures are rows 0 and 2. The pending indexes are thus places
    // in the whole listing, not a count of pictures.
    rows[1]->fileExt = FileKindIcons::kKindPdf;
    auto folderRow = std::make_shared<fileInformation>();
    folderRow->fileType = 1;
    folderRow->fileExt = FileKindIcons::kKindFolder;

    queue->startDownloadThumbnail({folderRow, rows[1]}, {});
    EXPECT_FALSE(queue->thumbnailManagerRunning()) << "no pictures, no worker";

    queue->startDownloadThumbnail(rows, {});
    queue->startDownloadThumbnail(rows, {});
    EXPECT_EQ(queue->pendingIndexes(), (std::vector<int64_t>{0, 2})) << "the same records are not queued twice";

    queue->removeALLThumbnailManagerArray();
    FileInfoList relisted;
    for (const auto& row : rows) relisted.push_back(row->copy());
    // Clearing the flag makes the copies stand for freshly listed records, whatever copy() took
    // over from rows that were already queued.
    for (const auto& row : relisted) row->isStartDownloadThumbnail = false;
    queue->startDownloadThumbnail(relisted, {});
    EXPECT_EQ(queue->pendingIndexes(), (std::vector<int64_t>{0, 2})) << "new records of a re-listing are asked again";
}

}  // namespace
}  // namespace qv::test
