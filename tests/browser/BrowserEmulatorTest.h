#pragma once
// The folder screens' collaborators against quorvane-server in process, and helpers the
// folder-screen tests share: the storage facade's fixture (sandbox, virtual clock, key window and driver, hub, command service signed in as
// "ann"), with the hub as the command service's delegate so that finished thumbnails leave
// its pending list, and a folder of pictures.

#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/time/Thread.h"
#include "storage/files/UploadCommandBuilder.h"

#include <cstdio>

namespace qv::test {

// A plain JPEG picture of the size, as the emulator's store keeps it.
inline std::string jpegText(double width, double height) {
    pf::BitmapContext context({width, height}, 1, true);
    context.setFillColor(pf::Color(0.3, 0.5, 0.8));
    context.fillRect({0, 0, width, height});
    const pf::Bytes bytes = context.image().jpegData(0.8);
    return std::string(bytes.begin(), bytes.end());
}

// Queues the upload of a small file to My Folder's "Photos".
inline void queueSmallUpload(const std::string& name) {
    UploadCommandBuilder::FileUpload upload;
    upload.localPath = Path::fullPathOfTempFile("up-" + name);
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(upload.localPath, "picture " + name));
    upload.datePath = "/FILE/Photos/" + name;
    upload.uploadType = 5;
    upload.displayName = name;
    EXPECT_EQ(StorageServiceLogic::uploadFileByFile(upload), 1);
}

class BrowserEmulatorTest : public FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        if (service) service->setDelegate(hub);
    }
    void TearDown() override {
        // Commands still in flight hand their ends to the main thread: let them.
        if (service) pf::RunLoop::main()->runWhile([this] { service->finishQueuedCommands(); });
        FacadeEmulatorTest::TearDown();
    }

    // "Pictures" in My Folder with `count` small pictures "p00.jpg"…, listed as the client
    // lists it (folders first, then names descending: reversed here to ascending).
    FileInfoList pictures(int count) {
        const auto shelf = folder("", "Pictures");
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "p%02d.jpg", i);
            file(shelf.id, name, jpegText(8 + i, 6));
        }
        auto folderRow = std::make_shared<fileInformation>();
        folderRow->uk = "/FOLDER/Pictures";
        folderRow->fileType = 1;
        FileInfoList rows;
        EXPECT_EQ(StorageServiceLogic::getFolderInfo(folderRow.get(), rows), 1);
        std::reverse(rows.begin(), rows.end());
        server->recorder().clear();
        return rows;
    }

    // The thumbnail requests the emulator received, in order.
    std::vector<std::string> thumbnailTargets() const {
        std::vector<std::string> asked;
        for (const auto& line : targets()) {
            if (line.find("?thumbnail=50x50") != std::string::npos) asked.push_back(line);
        }
        return asked;
    }

    // Two asynchronous commands the hub counts as in flight: the worker must wait.
    void keepTheHubBusy() {
        for (int i = 0; i < 2; ++i) hub->addToDoCommand(CommandFactory::makeGetCommand({}, "/FILE/busy", {}));
    }
};

}  // namespace qv::test
