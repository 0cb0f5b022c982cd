#pragma once
// The storage facade against quorvane-server in process: a temporary sandbox with keys shown
// as themselves, a virtual clock, a key window with a driver (alerts), the standard edition,
// the session hub with its per-user record and run-time settings, the emulator on an
// ephemeral loopback port with a temporary data folder, and the command service signed in as
// "ann". Files are put straight into the emulator's store.

#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "app/QuorvaneAppDelegate.h"
#include "app/RoomConnections.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "server/FaultInjector.h"
#include "server/ObjectStore.h"
#include "server/RequestRecorder.h"
#include "server/Server.h"
#include "server/WirePaths.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/EmulatorAtDefaults.h"
#include "support/UiTest.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TextUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

inline std::string facadeServerConfigJson() {
    return R"({
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [
          {"id": "ann", "name": "Ann", "password": "secret1", "devices": ["dc03TESTDEVICE"]},
          {"id": "ben", "name": "Ben", "password": "secret2"}
        ],
        "shareFolders": [{"name": "Team", "owner": "ben", "members": ["ann", "ben"], "editors": ["ben"]}]
      }]
    })";
}

class FacadeEmulatorTest : public qvtest::ScreenTest {
protected:
    // Who signs in, and the emulator that answers: "ann" of facadeServerConfigJson unless a
    // fixture says otherwise.
    struct Identity {
        std::string company = "acme";
        std::string user = "ann";
        std::string password = "secret1";
        std::string device = "dc03TESTDEVICE";
    };
    virtual Identity identity() const { return {}; }
    virtual std::unique_ptr<qvserver::Server> startServer(std::string& error) {
        return qvtest::startEmulatorAtDefaults(facadeServerConfigJson(), error);
    }

    void SetUp() override {
        ScreenTest::SetUp();
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        pf::Localization::setTable({});
        pf::UserDefaults::standard().reload();
        QuorvaneAppDelegate::shared().resetForTesting();
        delegate = std::make_shared<pf::ApplicationDelegate>();
        delegate->window = window;
        pf::Application::shared().setDelegate(delegate);
        driver = pf::Driver(window);
        config = AppConfig::create();
        commonAppDelegate::setConfig(config);

        std::string error;
        server = startServer(error);
        ASSERT_TRUE(server) << error;

        RoomConnections::install();
        hub = CalendarDataManager::create();
        commonAppDelegate::setCalDataManger(hub);
        record = hub->configDefine;
        commonAppDelegate::setConfigDefine(record);
        settings = Settings::create();
        commonAppDelegate::setSettings(settings);
        hub->storageConfig->useHttps = false;
        hub->storageConfig->applyServerSettings();
        service = std::make_shared<QuorvaneCloudService>(std::make_shared<RestStorageServiceAdaptor>(hub->storageConfig));
        hub->cloudSrv = service;
        commonAppDelegate::setCloudSrv(service);

        const Identity who = identity();
        record->companyCode.set(who.company);
        record->userName.set(who.user);
        record->userPass.set(who.password);
        record->deviceID.set(who.device);
        ASSERT_EQ(StorageServiceLogic::commonLogin(false), 1);
        server->recorder().clear();
    }

    void TearDown() override {
        // Work a test left on the global queues (a listing answering late) ends here, while this
        // test's services, emulator and window still stand, the main loop turning for it; what it
        // leaves on the main loop is dropped. Bounded: it gives up after ten seconds.
        pf::resetDispatchForTesting();
        commonAppDelegate::setCloudSrv(nullptr);
        if (hub) hub->cloudSrv.reset();
        service.reset();
        server.reset();
        commonAppDelegate::setSettings(nullptr);
        commonAppDelegate::setCalDataManger(nullptr);
        commonAppDelegate::setConfigDefine(nullptr);
        commonAppDelegate::setConfig(nullptr);
        commonAppDelegate::setSessionQueries({}, {});
        hub.reset();
        settings.reset();
        QuorvaneAppDelegate::shared().resetForTesting();
        pf::Localization::clearTable();
        pf::Reachability::clearForcedStatus();
        ScreenTest::TearDown();
    }

    // ---- the emulator's store, as "ann" owns it (or the owner given)
    qvserver::StoredObject myRoot() {
        return qvserver::WirePaths::myRootOf(server->store(), "K100", "ann");
    }
    static qvserver::StoredObject meta(const std::string& owner = "ann") {
        qvserver::StoredObject meta;
        meta.owner = meta.author = owner;
        meta.ownername = meta.authorname = owner;
        meta.createdMs = meta.modifiedMs = 1'780'000'000'000;
        return meta;
    }
    // A folder below a parent; "" names the root of My Folder.
    qvserver::StoredObject folder(const std::string& parentId, const std::string& name) {
        return server->store().makeFolder(parentId.empty() ? myRoot().id : parentId, name, meta());
    }
    qvserver::StoredObject file(const std::string& parentId, const std::string& name, const std::string& content = "x",
                                const std::string& owner = "ann") {
        const auto source = server->store().stagingDir() / ("src-" + std::to_string(++staged_));
        std::ofstream(source, std::ios::binary) << content;
        return server->store().putFile(parentId.empty() ? myRoot().id : parentId, name, source, meta(owner));
    }

    // The row `name` as the listing of the folder `folderUk` gives it (an empty record, and a
    // failure, when it is not listed).
    std::shared_ptr<fileInformation> listedRow(const std::string& folderUk, const std::string& name) {
        auto shelf = std::make_shared<fileInformation>();
        shelf->uk = folderUk;
        shelf->fileType = 1;
        FileInfoList listed;
        EXPECT_EQ(StorageServiceLogic::getFolderInfo(shelf.get(), listed), 1);
        for (const auto& entry : listed) {
            if (fileInformation::textOf(entry->displayName) == name) return entry;
        }
        ADD_FAILURE() << name << " not listed";
        return std::make_shared<fileInformation>();
    }
    // The content of the file `name` in the folder, or "<missing>".
    std::string storedText(const std::string& parentId, const std::string& name) {
        const auto stored = server->store().child(parentId, name);
        if (!stored) return "<missing>";
        std::ifstream in(server->store().contentPath(stored->id), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The next `count` requests of the method to the path pattern are answered with the status
    // and body instead.
    void answerWith(const std::string& method, const std::string& pathPattern, int status, const std::string& body,
                    int count) {
        qvserver::FaultRule rule;
        rule.method = method;
        rule.pathPattern = pathPattern;
        rule.status = status;
        rule.body = body;
        rule.remaining = count;
        server->faults().add(rule);
    }

    // The request lines the emulator received, and one header of the last request to a target.
    std::vector<std::string> targets() const {
        std::vector<std::string> lines;
        for (const auto& request : server->recorder().requests()) lines.push_back(request.method + " " + request.target);
        return lines;
    }
    std::string header(const std::string& targetPrefix, const std::string& name) const {
        std::string value = "<none>";
        for (const auto& request : server->recorder().requests()) {
            if (request.target.rfind(targetPrefix, 0) != 0) continue;
            value = "<none>";
            for (const auto& [key, text] : request.headers) {
                if (pf::compareCaseInsensitive(key, name) == 0) value = text;
            }
        }
        return value;
    }

    // Turns the main loop and lets the batch worker's waits pass until `done`.
    bool runBatchUntil(const std::function<bool()>& done) {
        for (int turn = 0; turn < 400 && !done(); ++turn) {
            (void)pf::RunLoop::main()->runSlice(0.01);
            if (clock_->waitForSleeper(BatchThread::kThreadName, 0.05)) clock_->advance(BatchThread::kStartWaitSeconds);
        }
        return done();
    }

    // "title / message" of the alert on screen (closed), or "(none)".
    std::string alertText() {
        driver.settle();
        auto alert = driver.visibleAlert();
        if (!alert) return "(none)";
        std::string text = alert->title() + " / " + alert->message();
        (void)driver.tapAlertAction(alert->actions().empty() ? "" : alert->actions().front()->title());
        driver.settle();
        return text;
    }

    // "name" rows with "/" after folders, and each row's kind code.
    static std::vector<std::string> rows(const FileInfoList& list) {
        std::vector<std::string> names;
        for (const auto& record : list) {
            names.push_back(fileInformation::textOf(record->displayName) + (record->isFolder() ? "/" : "") + ":" +
                            std::to_string(record->fileExt));
        }
        return names;
    }

    pf::TemporarySandbox sandbox_;
    std::shared_ptr<pf::ApplicationDelegate> delegate;
    std::shared_ptr<AppConfig> config;
    std::unique_ptr<qvserver::Server> server;
    std::shared_ptr<CalendarDataManager> hub;
    std::shared_ptr<ConfigInfo> record;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<QuorvaneCloudService> service;

private:
    int staged_ = 0;
};

}  // namespace qv::test
