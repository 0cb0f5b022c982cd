// The child process of the photo import's kill test (PhotoImportKillTest): in its parent's
// sandbox, signed in as far as the import needs (a user record, the album upload folder) and
// with no network (nothing is sent), it hands the picked files to the upload queue as the main
// menu's import does. Every file it writes is limited to LIMIT bytes: the first write beyond
// that ends the process with SIGXFSZ, a kill at an instant of the handover that moves with
// LIMIT.
//
//   app_photo_import_child HOME LIMIT PICKED...
//
// Exit status 0 once every file is handed over and the queue is on disk, 2 for bad arguments.
#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "app/MainMenuPhotoImport.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "media/VeskImagePickerController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"

#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

pf::Value picked(const std::string& path) {
    using Picker = qv::VeskImagePickerController;
    return pf::Value(pf::Value::Dictionary{{std::string(Picker::kMediaURL), pf::Value(path)},
                                           {std::string(Picker::kMediaType), pf::Value(std::string(Picker::kTypePhoto))}});
}

void limitFileSizes(rlim_t bytes) {
    const rlimit noCore{0, 0};
    (void)::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit files{bytes, bytes};
    (void)::setrlimit(RLIMIT_FSIZE, &files);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    pf::Sandbox::setHome(argv[1]);
    pf::UserDefaults::standard().reload();
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    auto config = qv::AppConfig::create();
    qv::commonAppDelegate::setConfig(config);
    auto record = std::make_shared<qv::ConfigInfo>(*config);
    record->load();
    record->userName.set("ann");
    qv::commonAppDelegate::setConfigDefine(record);
    qv::commonAppDelegate::setSettings(qv::Settings::create());
    auto service = std::make_shared<qv::QuorvaneCloudService>(nullptr);
    service->batchStore().readBatchQueueAndCommandHistory();
    qv::commonAppDelegate::setCloudSrv(service);

    std::vector<pf::Value> items;
    for (int i = 3; i < argc; ++i) items.push_back(picked(argv[i]));
    limitFileSizes(static_cast<rlim_t>(std::stoull(argv[2])));
    qv::MainMenuPhotoImport::doUploadTask(items);
    service->batchStore().flush();
    qv::commonAppDelegate::setCloudSrv(nullptr);
    return 0;
}
