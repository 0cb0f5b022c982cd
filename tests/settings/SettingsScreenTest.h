#pragma once
// The settings screens' fixture: the sign-in fixture against quorvane-server in process, the
// run-time settings installed, "ann" signed in, and a key window whose root stands for the
// login screen, onto which a test pushes the screen it drives. Pictures go to the build tree's
// "test-output/settings".

#include "../signin/EmulatorScreenTest.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "config/Settings.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <memory>
#include <string>

namespace qv::test {

class SettingsScreenTest : public EmulatorScreenTest {
protected:
    void SetUp() override {
        EmulatorScreenTest::SetUp();
        settings = Settings::create();
        commonAppDelegate::setSettings(settings);
        storeIdentity("ann", "secret1");
        ASSERT_EQ(StorageServiceLogic::commonLogin(false), ResultCode::kSuccess);
        hub->setLoginStatus(CalendarDataManager::kSignedIn);
        root = std::make_shared<QVViewController>();
        show(root);
    }
    void TearDown() override {
        StorageServiceLogic::cancelCommand(nullptr);
        commonAppDelegate::setSettings(nullptr);
        settings.reset();
        EmulatorScreenTest::TearDown();
    }

    template <typename Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> shown) {
        navigation->pushViewController(shown, false);
        driver.settle();
        return shown;
    }
    // One upload waits in the queue: the user stopped the uploads first.
    void queueOneUpload() {
        StorageServiceLogic::forceStopBatch();
        const std::string local = pf::Sandbox::tmp() + "/queued.txt";
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(local, std::string("queued")));
        UploadCommandBuilder::FileUpload upload;
        upload.localPath = local;
        upload.datePath = "/FILE/queued.txt";
        upload.displayName = "queued.txt";
        ASSERT_EQ(StorageServiceLogic::uploadFileByFile(upload), 1);
        ASSERT_EQ(service->getBatchCount(), 1);
    }
    bool atRoot() const { return navigation->topViewController() == root; }

    std::shared_ptr<Settings> settings;
    std::shared_ptr<QVViewController> root;
};

}  // namespace qv::test
