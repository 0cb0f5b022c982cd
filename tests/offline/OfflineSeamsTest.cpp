/*
 * Tests where offline storage meets the disk: the briefcase archive read when an engine object is
 * constructed, and the flat file name of an offline thumbnail. Both tests put real files in the
 * sandbox and check what the code makes of them. An archive has to be written before the engine
 * that should see it is constructed, as arrayBriefCase is checked with no load call in between.
 */
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineData.h"

#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileUtil.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/SandboxTest.h"

#include <gtest/gtest.h>

namespace {

using qv::OffLineBatchThread;

class OfflineSeams : public qvtest::SandboxTest {};

TEST_F(OfflineSeams, EngineLoadsTheBriefcaseArchiveAndStartsIdle) {
    {
        OffLineBatchThread empty;
        EXPECT_TRUE(empty.arrayBriefCase.empty());
        EXPECT_FALSE(empty.isPolling());
    }
    const auto archive = OffLineBatchThread::briefCaseArchivePath();
    ASSERT_TRUE(archive);
    EXPECT_EQ(*archive, documents() + "/OffLineData/BRIEFCASE/BriefCase.cmd");

    ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(*archive)));
    // A file that cannot be read as an archive must give an empty briefcase, just as when nothing
    // had been written.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(*archive, std::string("not an archive")));
    EXPECT_TRUE(OffLineBatchThread().arrayBriefCase.empty());

    qv::fileInformation first;
    first.uk = "/FILE/a.pdf";
    qv::fileInformation second;
    second.uk = "/SHAREFILE/b.pdf";
    ASSERT_TRUE(qv::CloudArchive::writeFile(*archive, pf::Value(pf::Value::Array{first.archived(), second.archived()}), pf::FileUtil::Durability::crashSafe));
    OffLineBatchThread engine;
    ASSERT_EQ(engine.arrayBriefCase.size(), 2U);
    EXPECT_EQ(engine.arrayBriefCase[1]->uk, "/SHAREFILE/b.pdf");

    // The flag passed here is what isStartedByAutoLogin reports; polling lasts from this call
    // until stopBatch.
    engine.initThread(true);
    EXPECT_TRUE(engine.isPolling());
    EXPECT_TRUE(engine.isStartedByAutoLogin());
    engine.stopBatch();
    EXPECT_FALSE(engine.isPolling());
}

TEST_F(OfflineSeams, OfflineThumbnailIsAFlatNameInTheImageCategory) {
    const std::string name = qv::StorageServiceLogic::offlineThumbnailPath("/FILE/my-doc.pdf", 50);
    EXPECT_EQ(qv::StorageServiceLogic::offlineThumbnailURL("/FILE/my-doc.pdf", 50), "/FILE/my-doc.pdf?thumbnail=50x50");
    // Slash, hyphen, dot, question mark and equals sign are all escaped, so the name has no folder
    // separator. The closing .jpg is added unescaped.
    EXPECT_EQ(name, "%2FFILE%2Fmy%2Ddoc%2Epdf%3Fthumbnail%3D50x50.jpg");

    const std::string path = qv::Path::fullPathOfTempFile(name, "image", true);
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(path, std::string("jpeg")));
    // The size is part of the name, so deleting the 150 thumbnail must leave the 50x50 file in
    // place.
    qv::OffLineData::deleteThumbnailPath("/FILE/my-doc.pdf", 150);
    EXPECT_TRUE(pf::FileUtil::exists(path));
    qv::OffLineData::deleteThumbnailPath("/FILE/my-doc.pdf", 50);
    EXPECT_FALSE(pf::FileUtil::exists(path));
}

}  // namespace
