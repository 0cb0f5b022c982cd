/*
 * Checks the rows that stand for queued uploads: what a row shows of its TaskInfo entry, and what
 * cancelling through a row does to the queue. The two cancel tests queue small uploads, drop one
 * by its row, and then compare both the remaining rows and the POST requests that reach the
 * server. They differ in whether the user had stopped the uploads beforehand, which decides if the
 * queue goes on by itself.
 */
#include "BrowserEmulatorTest.h"

#include "CloudServiceSDK/CloudService/TaskInfo.h"
#include "browser/UploadQueueRows.h"

namespace qv::test {
namespace {

class UploadQueueRowsTest : public BrowserEmulatorTest {
protected:
    std::vector<std::string> uploadsReceived() const {
        std::vector<std::string> received;
        for (const auto& request : server->recorder().requests()) {
            if (request.method == "POST" && request.target.rfind("/FILE/Photos/", 0) == 0) {
                // The query is cut off so that paths can be compared, and the requests stay in the
                // order the recorder holds them.
                received.push_back(request.target.substr(0, request.target.find('?')));
            }
        }
        return received;
    }

    static std::vector<std::string> names(const FileInfoList& rows) {
        std::vector<std::string> shown;
        for (const auto& row : rows) shown.push_back(fileInformation::textOf(row->displayName));
        return shown;
    }
};

TEST_F(UploadQueueRowsTest, ARowShowsItsEntrysNameSizeAndProgress) {
    auto entry = std::make_shared<TaskInfo>();
    entry->displayName = "a.jpg";
    entry->filesize = 1536;
    // Dividing by the scale cancels the entry's own scaling, so a half shows as 50.00％. The size
    // text is 1536 / 1024 = 1.5 KB.
    entry->setProgress(0.5f / TaskInfo::kProgressScale);
    const auto row = UploadQueueRows::queueRow(entry);
    EXPECT_EQ(row->fileExt, StorageServiceLogic::kKindUploadEntry);
    EXPECT_EQ(fileInformation::textOf(row->accessiBility), "1.5 KB  50.00％");
    EXPECT_EQ(row->fileSize, 1536u);
    EXPECT_EQ(row->canEdit, 1);
    EXPECT_EQ(row->optionText("isUploadFile"), "1");
    EXPECT_EQ(UploadQueueRows::entryOf(*row), entry);
    // The empty record has no upload entry, and the call reports this by returning false.
    EXPECT_FALSE(UploadQueueRows::cancelUpload(fileInformation())) << "a row without an entry is left alone";
}

TEST_F(UploadQueueRowsTest, CancellingOneRowTakesOnlyItsUploadAndTheOthersArrive) {
    queueSmallUpload("a.jpg");
    queueSmallUpload("b.jpg");
    queueSmallUpload("c.jpg");
    const FileInfoList rows = UploadQueueRows::queueRows();
    ASSERT_EQ(names(rows), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));

    // The row comes from a list taken before the cancel; its entry identifies the upload, so the
    // list need not be built again first.
    ASSERT_TRUE(UploadQueueRows::cancelUpload(*rows[1]));
    EXPECT_EQ(names(UploadQueueRows::queueRows()), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_TRUE(runBatchUntil([&] { return service->batchQueue().empty(); })) << "the queue goes on by itself";
    EXPECT_EQ(uploadsReceived(), (std::vector<std::string>{"/FILE/Photos/a.jpg", "/FILE/Photos/c.jpg"}));
}

TEST_F(UploadQueueRowsTest, CancellingWhileTheUserStoppedTheUploadsKeepsTheirStop) {
    (void)StorageServiceLogic::forceStopBatch();
    queueSmallUpload("a.jpg");
    queueSmallUpload("b.jpg");
    ASSERT_TRUE(UploadQueueRows::cancelUpload(*UploadQueueRows::queueRows().front()));
    // In the test above the queue went on after a cancel. Here the cancel must not lift the user's
    // stop, so b.jpg stays queued until startBatch(true) and is then the only upload to arrive.
    EXPECT_TRUE(StorageServiceLogic::isForceStop());
    EXPECT_EQ(names(UploadQueueRows::queueRows()), (std::vector<std::string>{"b.jpg"}));

    (void)StorageServiceLogic::startBatch(true);
    EXPECT_TRUE(runBatchUntil([&] { return service->batchQueue().empty(); }));
    EXPECT_EQ(uploadsReceived(), (std::vector<std::string>{"/FILE/Photos/b.jpg"}));
}

}  // namespace
}  // namespace qv::test
