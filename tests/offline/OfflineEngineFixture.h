#pragma once
// The offline engine against quorvane-server in process (the storage facade's fixture): the
// hub's engine with the offline room's work, signed in as "ann", driven on the virtual clock.
// turnUntil() turns the main loop and moves the clock on whenever an engine thread sleeps.

#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "offline/OffLineEngineThread.h"
#include "offline/OfflineJobFile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "server/ShareFolderFlags.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineCMDConfig.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

class OfflineEngineFixture : public FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        engine = hub->offlineThread.get();
        ASSERT_TRUE(engine);
        work = OffLineEngineThread::of(*engine);
        ASSERT_NE(work, nullptr);
        record->offlineNotifyDifference = false;
        pf::Sandbox::setDiskSpaceForTesting(pf::Sandbox::DiskSpace{kPlentyBytes, kPlentyBytes * 4});
    }
    void TearDown() override {
        if (engine) engine->stopBatch();
        pf::Sandbox::setDiskSpaceForTesting(std::nullopt);
        work = nullptr;
        engine.reset();
        FacadeEmulatorTest::TearDown();
    }

    static constexpr uint64_t kPlentyBytes = 8ULL << 30;

    // Until `done` holds; the real-time limit only ends a test that would never get there.
    bool turnUntil(const std::function<bool()>& done, double realSecondsLimit = 120) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSecondsLimit);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            turnOnce();
        }
        return true;
    }
    // One slice of the main loop; the clock moves on when an engine thread sleeps.
    void turnOnce() {
        (void)pf::RunLoop::main()->runSlice(0.002);
        if (clock_->waitForSleeper(OffLineEngineThread::kThreadName, 0.002) ||
            clock_->waitForSleeper(OffLineEngineThread::kCheckThreadName, 0.0)) {
            clock_->advance(OffLineEngineThread::kPollSeconds);
        }
    }
    // Signs the engine in and lets the check it starts end.
    void startEngine(bool automatic = false) {
        const int before = work->checksFinished();
        engine->initThread(automatic);
        ASSERT_TRUE(turnUntil([&] { return work->checksFinished() > before; }));
    }
    std::shared_ptr<JobObject> job(const std::string& name) {
        for (const auto& each : engine->jobs()) {
            if (each->name() == name) return each;
        }
        return nullptr;
    }
    static void post(std::string_view event, const std::string& nameKey, const std::string& name,
                     const std::string& area = "/FOLDER/") {
        pf::NotificationCenter::defaultCenter().post(
            std::string(event), nullptr,
            pf::Value(pf::Value::Dictionary{{nameKey, pf::Value(name)}, {"uk", pf::Value(area + name)}}));
    }
    void switchOn(const std::string& name, const std::string& area = "/FOLDER/") {
        job(name)->isDel = false;
        post(JobObject::kOEOnButton, "filename", name, area);
    }
    void startDownload(const std::string& name, const std::string& area = "/FOLDER/") {
        post(JobObject::kOEStartDownloadButton, "filepath", name, area);
    }
    // Switched on and downloaded to its end (status 1).
    bool download(const std::string& name) {
        switchOn(name);
        startDownload(name);
        return turnUntil([&] { return job(name)->status == 1 && !engine->isOfflineDownloading; });
    }
    static std::string defaultText(std::string_view key) {
        return pf::UserDefaults::standard().stringForKey(std::string(key)).value_or("<none>");
    }
    // The saved job strings ("folderStrings" or "sharefolderStrings") in the engine's file.
    static std::string jobStrings(std::string_view key) {
        const OfflineJobFile::Strings saved = OfflineJobFile::read();
        const auto& text = key == OfflineJobFile::kFolderStringsKey ? saved.myFolder : saved.shareFolder;
        return text.value_or("<none>");
    }
    // One of the saved job strings changed in the engine's file, as an earlier run left it.
    static void setJobStrings(std::string_view key, const std::string& text) {
        OfflineJobFile::Strings saved = OfflineJobFile::read();
        (key == OfflineJobFile::kFolderStringsKey ? saved.myFolder : saved.shareFolder) = text;
        ASSERT_TRUE(OfflineJobFile::write(OfflineJobFile::encode(saved.myFolder.value_or(""), saved.shareFolder.value_or(""))));
    }
    // No job strings saved anywhere.
    static void loseJobStrings() {
        (void)pf::FileUtil::remove(OfflineJobFile::path().value_or(""));
        OfflineJobFile::forgetOlderStrings();
    }
    int requestsTo(const std::string& prefix) const {
        int count = 0;
        for (const auto& line : targets()) count += line.find(prefix) != std::string::npos ? 1 : 0;
        return count;
    }
    static std::string copyOf(const std::string& key) {
        const auto path = Path::getOffLineLocalPath(key);
        return path ? pf::FileUtil::readText(*path).value_or("<missing>") : "<refused>";
    }

    std::shared_ptr<OffLineBatchThread> engine;
    OffLineEngineThread* work = nullptr;
};

inline std::string keyOfObject(const qvserver::StoredObject& object) { return "/FILE/" + object.id + "/" + object.name; }

}  // namespace qv::test
