// The upload-queue view of a folder screen: every queued upload on one page, the refresh timer
// following the batch's notifications, the user's stop and the leaving of the view, and a
// swipe that cancels one upload while the others still arrive.
#include "BrowserEmulatorTest.h"
#include "FolderScreenTestSupport.h"

#include "CloudServiceSDK/CloudService/CloudService.h"
#include "platform/foundation/NotificationCenter.h"

#include <thread>

namespace qv::test {
namespace {

class UploadQueueView : public FolderScreenTest {
protected:
    void SetUp() override {
        // The uploads are stopped before any test queues one, so the entries stay in the queue
        // until the test itself calls startBatch(true).
        FolderScreenTest::SetUp();
        (void)StorageServiceLogic::forceStopBatch();
        screen = push<DirectoryBaseViewController>(std::make_shared<DirectoryBaseViewController>());
    }

    // Posts the notification from another thread, as the batch worker does.
    void postFromWorker(std::string_view name) {
        // Joining at once means the post is over before settle() runs the work it left for the
        // main thread. It also keeps the characters behind name valid while the thread reads them.
        std::thread([name] { pf::NotificationCenter::defaultCenter().post(std::string(name)); }).join();
        driver.settle();
    }
    std::vector<std::string> uploadsReceived() const {
        std::vector<std::string> received;
        for (const auto& line : targets()) {
            // The first 5 characters are "POST ". As find() counts from the start of the line, 5
            // is taken off the length too: in "POST /FILE/Photos/a.jpg?" the mark is at 23, which
            // leaves the 18 characters of the path.
            if (line.rfind("POST /FILE/Photos/", 0) == 0) received.push_back(line.substr(5, line.find('?') - 5));
        }
        return received;
    }

    std::shared_ptr<DirectoryBaseViewController> screen;
};

TEST_F(UploadQueueView, EveryUploadOnOnePageAndTheTimerFollowsTheBatch) {
    for (int i = 0; i < 30; ++i) queueSmallUpload("p" + std::to_string(100 + i) + ".jpg");
    tapRow("folder_name_uploading2");
    // Thirty uploads and the front row that leads back make 31, all on one page, which is why the
    // page bar is hidden.
    ASSERT_EQ(screen->dataArray.size(), 31u);
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView(), 0), 31);
    EXPECT_TRUE(screen->pageBar()->isHidden());
    EXPECT_FALSE(screen->refreshTimerRunning()) << "opened while the user stopped the uploads";

    // Only the notification is posted; the user's stop still holds. The timer therefore starts,
    // and its next tick finds the stop and ends it.
    postFromWorker(CloudService::kBatchStarted);
    EXPECT_TRUE(screen->refreshTimerRunning());
    driver.wait(1.0);
    EXPECT_FALSE(screen->refreshTimerRunning()) << "a tick that finds the user's stop ends it";

    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);  // the queue stays as it is
    (void)StorageServiceLogic::startBatch(true);
    driver.settle();
    EXPECT_TRUE(screen->refreshTimerRunning());
    driver.wait(1.0);
    // The same wait ended the timer before. Now startBatch(true) has lifted the stop, so the ticks
    // must leave it running, and without a network all 31 rows remain.
    EXPECT_TRUE(screen->refreshTimerRunning());
    EXPECT_EQ(screen->dataArray.size(), 31u);
    postFromWorker(CloudService::kBatchStopped);
    EXPECT_FALSE(screen->refreshTimerRunning());

    postFromWorker(CloudService::kBatchStarted);
    // The timer has to be running here, or the check after leaving the view would pass without
    // showing anything.
    ASSERT_TRUE(screen->refreshTimerRunning());
    tapLeftButton(*screen);
    EXPECT_FALSE(screen->refreshTimerRunning()) << "leaving the view";
    // The screen still exists but shows another listing, so a batch start must not bring the timer
    // back.
    postFromWorker(CloudService::kBatchStarted);
    EXPECT_FALSE(screen->refreshTimerRunning()) << "not shown: the batch's start leaves it";
}

TEST_F(UploadQueueView, ASwipeCancelsOneUploadAndTheOthersArrive) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) queueSmallUpload(name);
    tapRow("folder_name_uploading2");
    // The swipe only brings up the Delete button; it is the tap on that button that cancels the
    // upload.
    ASSERT_TRUE(driver.swipe(driver.findByText("b.jpg"), pf::SwipeDirectionLeft)) << driver.lastError();
    driver.settle();
    ASSERT_TRUE(driver.tap("Delete")) << driver.lastError();
    driver.settle();
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"folder_name_frontfolder", "a.jpg", "c.jpg"}));
    // The batch is still stopped, so the count of two comes from the cancel alone and not from an
    // upload that has finished.
    EXPECT_EQ(service->batchQueue().size(), 2u);

    (void)StorageServiceLogic::startBatch(true);
    EXPECT_TRUE(runBatchUntil([&] { return service->batchQueue().empty(); }));
    EXPECT_EQ(uploadsReceived(), (std::vector<std::string>{"/FILE/Photos/a.jpg", "/FILE/Photos/c.jpg"}));
}

}  // namespace
}  // namespace qv::test
