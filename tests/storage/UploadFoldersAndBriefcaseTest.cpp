/*
 * Checks two clean-ups of the storage facade against a test session: clearing the chosen upload
 * folders one at a time, and emptying the briefcase. The first test follows a cleared folder from
 * the record in memory to the saved one, and counts the notification posted for each call. The
 * second test fills the off-line engine's list and puts thumbnails, an archive and a copy on disk,
 * then expects one call to remove them all.
 */
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileUtil.h"
#include "storage/offline/OffLineBatchThread.h"
#include "support/SessionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qv::StorageServiceLogic;

class UploadFolders : public qv::test::SessionTest {};

TEST_F(UploadFolders, ClearingOneByItsKeySavesAndPostsWhateverTheKey) {
    countPosts(std::string(StorageServiceLogic::kUploadSetClearBtnReset));
    EXPECT_TRUE(StorageServiceLogic::isNullALLUploadSet());
    struct Case {
        const char* key;
        qv::AtomicField<std::string> qv::ConfigInfo::*field;
    };
    // Each key is paired with the record field it clears, so the loops below can set, clear and
    // check the four folders through member pointers.
    const Case cases[] = {{"UK_TODAYALBUM", &qv::ConfigInfo::uploadFolderOfAlbum},
                          {"UK_TODAYMEMO", &qv::ConfigInfo::uploadFolderOfMemo},
                          {"UK_TODAYRECORDER", &qv::ConfigInfo::uploadFolderOfRecorder},
                          {"UK_FVRTFOLDER", &qv::ConfigInfo::uploadFolderOfFvrt}};
    for (const Case& c : cases) ((*record).*(c.field)).set(std::string("/FOLDER/") + c.key);
    ASSERT_TRUE(record->save());

    int posts = 0;
    qv::fileInformation other;
    other.uk = "UK_MYFOLDER";
    // A key that is none of the four clears nothing, yet the notification is still posted.
    StorageServiceLogic::clearOneUploadSet(other);
    EXPECT_EQ(count(std::string(StorageServiceLogic::kUploadSetClearBtnReset)), ++posts);
    EXPECT_FALSE(StorageServiceLogic::isNullALLUploadSet());

    for (const Case& c : cases) {
        // Checked before each clearing: the "all empty" answer may turn true only after the fourth
        // folder has gone, not earlier.
        ASSERT_FALSE(StorageServiceLogic::isNullALLUploadSet()) << c.key;
        qv::fileInformation key;
        key.uk = c.key;
        StorageServiceLogic::clearOneUploadSet(key);
        // Read from a reloaded record, so a change made only in memory would not pass.
        EXPECT_EQ(((*reloadedRecord()).*(c.field)).get(), "") << c.key;
        EXPECT_EQ(count(std::string(StorageServiceLogic::kUploadSetClearBtnReset)), ++posts) << c.key;
    }
    EXPECT_TRUE(StorageServiceLogic::isNullALLUploadSet());
}

TEST_F(UploadFolders, EmptyingTheBriefcaseTakesCopiesThumbnailsAndArchive) {
    const auto hub = makeHub();
    // A plain pointer into the hub, which has to stay alive until the last check.
    const auto engine = hub->offlineThread.get();
    ASSERT_NE(engine, nullptr);
    auto entry = std::make_shared<qv::fileInformation>();
    entry->uk = "/FILE/report.pdf";
    engine->arrayBriefCase.push_back(entry);

    std::vector<std::string> thumbnails;
    // One thumbnail is written for each of three sizes, because the size is part of the path and a
    // deletion that missed one would leave its file behind.
    for (const int64_t size : {50, 150, 400}) {
        thumbnails.push_back(qv::Path::fullPathOfTempFile(StorageServiceLogic::offlineThumbnailPath("/FILE/report.pdf", size),
                                                          "image", true));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(thumbnails.back(), std::string("jpeg")));
    }
    const std::string archive = qv::OffLineBatchThread::briefCaseArchivePath().value_or("");
    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(archive)));
    ASSERT_TRUE(qv::CloudArchive::writeFile(archive, pf::Value(pf::Value::Array{entry->archived()}), pf::FileUtil::Durability::crashSafe));
    // The copy lies beside the archive, so the final check that their common folder is gone covers
    // both.
    const std::string copy = pf::FileUtil::join(pf::FileUtil::parentFolder(archive), "report.pdf");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(copy, std::string("copy")));

    StorageServiceLogic::deleteALLBriefCase();
    EXPECT_TRUE(engine->arrayBriefCase.empty());
    for (const auto& thumbnail : thumbnails) EXPECT_FALSE(pf::FileUtil::exists(thumbnail)) << thumbnail;
    EXPECT_FALSE(pf::FileUtil::exists(pf::FileUtil::parentFolder(archive)));
}

}  // namespace
