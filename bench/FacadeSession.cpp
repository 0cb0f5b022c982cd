/*
 * Sets up one client session against a demo server running in the same process. The constructor
 * starts the server, registers the client's process-wide objects, builds the adaptor and service
 * on the hub's storage configuration and logs in as alice. Work to be measured can then go through
 * that service, while the put and make methods write straight into the server's store without the
 * client.
 */
#include "bench/FacadeSession.h"

#include "bench/QuietServer.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "app/RoomConnections.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "server/ObjectStore.h"
#include "server/PageDocuments.h"
#include "server/ServerConfig.h"
#include "server/WirePaths.h"
#include "storage/facade/StorageServiceLogic.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace qvbench {

namespace {

constexpr int64_t kMiB = 1024 * 1024;

qvserver::StoredObject aliceOwns() {
    qvserver::StoredObject meta;
    meta.owner = meta.author = "alice";
    return meta;
}

}  // namespace

// The file ends up head + size bytes long: 2.5 MiB after a head of 10 gives 10 'h' bytes, two full
// pieces and one of 512 KiB. The pattern repeats every 256 bytes, which divides 1 MiB, so it runs
// on unbroken from piece to piece.
bool writePattern(const std::string& path, int64_t size, size_t head) {
    if (!pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path))) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << std::string(head, 'h');
    // The lower bound of 1 keeps the buffer non-empty at size 0, when the loop below writes
    // nothing.
    std::vector<char> piece(static_cast<size_t>(std::clamp<int64_t>(size, 1, kMiB)));
    for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    for (int64_t written = 0; written < size; written += kMiB) {
        out.write(piece.data(), static_cast<std::streamsize>(std::min<int64_t>(kMiB, size - written)));
    }
    return static_cast<bool>(out);
}

// Only registers again what this session already holds; it neither logs in nor rebuilds the hub or
// service.
void FacadeSession::makeCurrent() {
    pf::Sandbox::setHome(sandbox.path());
    qv::commonAppDelegate::setSettings(settings);
    qv::commonAppDelegate::setCalDataManger(hub);
    qv::commonAppDelegate::setConfigDefine(hub->configDefine);
    qv::commonAppDelegate::setCloudSrv(service);
}

FacadeSession::FacadeSession() : server_(qvserver::ServerConfig::demo(), quietServerOptions()) {
    port = startForTheClient(server_);
    qv::RoomConnections::install();
    qv::commonAppDelegate::setConfig(qv::AppConfig::create());
    settings = qv::Settings::create();
    qv::commonAppDelegate::setSettings(settings);
    hub = qv::CalendarDataManager::create();
    qv::commonAppDelegate::setCalDataManger(hub);
    qv::commonAppDelegate::setConfigDefine(hub->configDefine);
    hub->storageConfig->useHttps = false;
    hub->storageConfig->applyServerSettings();
    adaptor = std::make_shared<qv::RestStorageServiceAdaptor>(hub->storageConfig);
    service = std::make_shared<qv::QuorvaneCloudService>(adaptor);
    hub->cloudSrv = service;
    qv::commonAppDelegate::setCloudSrv(service);
    // commonLogin is passed no credentials, so the account has to be in the record before the
    // call.
    auto& record = *hub->configDefine;
    record.companyCode.set("demo");
    record.userName.set("alice");
    record.userPass.set("alice123");
    record.deviceID.set("dc03BENCH");
    signedIn = qv::StorageServiceLogic::commonLogin(false) == 1;
}

// Members are destroyed in reverse order of declaration, server_ first, so the session's
// references to the service are dropped here, while the server still exists.
FacadeSession::~FacadeSession() {
    qv::commonAppDelegate::setCloudSrv(nullptr);
    hub->cloudSrv.reset();
    service.reset();
}

std::string FacadeSession::putPages(const std::string& path, int count, int width, int height) {
    const auto made = qvserver::PageDocuments::make(server_.store(), server_.config(),
                                                    {"alice", path, count, width, height, "jpeg", {}});
    return "/FILE/" + made.id + "/" + pf::FileUtil::lastComponent(path);
}

std::vector<qvserver::RecordedRequest> FacadeSession::awaitRecordedRequests(size_t count) {
    auto requests = server_.recorder().requests();
    // 500 waits of 10 ms make the 5 s limit; after it the list is returned as it is, so callers
    // must check its size.
    for (int wait = 0; wait < 500 && requests.size() < count; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        requests = server_.recorder().requests();
    }
    return requests;
}

std::string FacadeSession::myFolderId() {
    return qvserver::WirePaths::myRootOf(server_.store(), "K000001", "alice").id;
}

std::string FacadeSession::makeFolderIn(const std::string& parentId, const std::string& name) {
    return server_.store().makeFolder(parentId, name, aliceOwns()).id;
}

std::string FacadeSession::putFileIn(const std::string& parentId, const std::string& name, int64_t size) {
    const std::string staged = (server_.store().stagingDir() / ("bench-" + name)).string();
    if (!writePattern(staged, size, 0)) return {};
    return server_.store().putFile(parentId, name, staged, aliceOwns()).id;
}

std::string FacadeSession::putBytesIn(const std::string& parentId, const std::string& name, const std::string& bytes) {
    const std::string staged = (server_.store().stagingDir() / ("bench-" + name)).string();
    std::ofstream out(staged, std::ios::binary);
    out << bytes;
    // Closing flushes the buffer, so a write that fails only then still shows in the check before
    // the store is given the file.
    out.close();
    if (!out) return {};
    return server_.store().putFile(parentId, name, staged, aliceOwns()).id;
}

std::vector<std::string> FacadeSession::headers() const {
    return {"Authorization: " + adaptor->getHTTPAuthorization(), "X-Device-Id: dc03BENCH"};
}

FacadeSession& facadeSession() {
    // Statics in a function are initialised in order on the first call, so libcurl is set up
    // before the session's constructor starts the server and logs in.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    static FacadeSession instance;
    (void)curlReady;
    return instance;
}

}  // namespace qvbench
