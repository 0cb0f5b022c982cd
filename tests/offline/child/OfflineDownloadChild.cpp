// The child process of the offline download's kill test (OfflineKillTest): in its parent's
// sandbox (whose user defaults name the emulator the parent runs) it signs in as "ann", starts
// the offline engine as a sign-in does, switches the My Folder job FOLDER on and downloads it to
// its end. The parent kills it at an instant of its choosing, then starts it again, as a
// restarted application, to finish.
//
//   offline_download_child HOME FOLDER REPORT_FD
//
// It writes "r" to REPORT_FD once signed in, just before the download starts, and "d" once the
// job is done. Exit status 0 when done, 1 when it cannot sign in, 2 for bad arguments, 3 when
// the engine or the job is missing, 4 when the download does not end within its bound.
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "app/RoomConnections.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "offline/OffLineEngineThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/time/RunLoop.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr double kDownloadBoundSeconds = 120;

void report(int fd, char what) { (void)::write(fd, &what, 1); }

void post(std::string_view event, const std::string& nameKey, const std::string& name) {
    pf::NotificationCenter::defaultCenter().post(
        std::string(event), nullptr,
        pf::Value(pf::Value::Dictionary{{nameKey, pf::Value(name)}, {"uk", pf::Value("/FOLDER/" + name)}}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string folder = argv[2];
    const int reportFd = std::atoi(argv[3]);

    pf::Sandbox::setHome(argv[1]);
    pf::UserDefaults::standard().reload();  // the parent's server address
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    qv::RoomConnections::install();
    auto config = qv::AppConfig::create();
    qv::commonAppDelegate::setConfig(config);
    auto hub = qv::CalendarDataManager::create();
    qv::commonAppDelegate::setCalDataManger(hub);
    auto record = hub->configDefine;
    qv::commonAppDelegate::setConfigDefine(record);
    qv::commonAppDelegate::setSettings(qv::Settings::create());
    hub->storageConfig->useHttps = false;
    hub->storageConfig->applyServerSettings();
    auto service = std::make_shared<qv::QuorvaneCloudService>(std::make_shared<qv::RestStorageServiceAdaptor>(hub->storageConfig));
    hub->cloudSrv = service;
    qv::commonAppDelegate::setCloudSrv(service);
    record->companyCode.set("acme");
    record->userName.set("ann");
    record->userPass.set("secret1");
    record->deviceID.set("dc03TESTDEVICE");
    if (qv::StorageServiceLogic::commonLogin(false) != 1) return 1;

    const auto engine = hub->offlineThread.get();
    auto* work = engine ? qv::OffLineEngineThread::of(*engine) : nullptr;
    if (work == nullptr) return 3;
    record->offlineNotifyDifference = false;
    engine->initThread(false);
    std::shared_ptr<qv::JobObject> job;
    for (const auto& each : engine->jobs()) {
        if (each->name() == folder) job = each;
    }
    if (!job) return 3;
    report(reportFd, 'r');
    job->isDel = false;
    post(qv::JobObject::kOEOnButton, "filename", folder);
    post(qv::JobObject::kOEStartDownloadButton, "filepath", folder);
    const bool done = pf::RunLoop::main()->runUntil(
        [&] { return job->status == 1 && !engine->isOfflineDownloading; }, kDownloadBoundSeconds);
    engine->stopBatch();
    report(reportFd, done ? 'd' : 'x');
    // What must last is on disk; the session's objects are left to the end of the process.
    std::fflush(nullptr);
    std::_Exit(done ? 0 : 4);
}
