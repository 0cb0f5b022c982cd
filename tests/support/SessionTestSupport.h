#pragma once
// Fixture of the session tests: a temporary sandbox with the fixed string table, a virtual
// clock driving the main run loop, the standard edition and a loaded per-user record installed
// in the shell, and the application active. Counts the notifications a test names.

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "storage/facade/StorageConnections.h"
#include "support/SandboxTest.h"
#include "support/VirtualTimeTest.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

class SessionTest : public qvtest::VirtualTimeTest {
protected:
    void SetUp() override {
        qvtest::VirtualTimeTest::SetUp();
        pf::Localization::setTable({});
        pf::UserDefaults::standard().reload();
        pf::Device::current().reset();
        pf::Application::shared().reset();
        pf::Application::shared().becomeActive();
        config = AppConfig::create();
        commonAppDelegate::setConfig(config);
        record = std::make_shared<ConfigInfo>(*config);
        record->load();
        commonAppDelegate::setConfigDefine(record);
    }

    void TearDown() override {
        counters_.clear();
        commonAppDelegate::setCalDataManger(nullptr);
        commonAppDelegate::setSettings(nullptr);
        commonAppDelegate::setCloudSrv(nullptr);
        commonAppDelegate::setConfigDefine(nullptr);
        commonAppDelegate::setConfig(nullptr);
        commonAppDelegate::setSessionQueries({}, {});
        pf::Application::shared().reset();
        pf::Device::current().reset();
        pf::Localization::clearTable();
        qvtest::VirtualTimeTest::TearDown();
    }

    // Starts counting posts of the name; count() reads it.
    void countPosts(const std::string& name) {
        auto& center = pf::NotificationCenter::defaultCenter();
        auto counter = std::make_shared<std::atomic<int>>(0);
        counters_[name] = counter;
        observers_.emplace_back(center, center.addObserver(name, [counter](const pf::Notification&) { ++*counter; }));
    }
    int count(const std::string& name) const { return counters_.at(name)->load(); }

    static void post(const std::string& name, const std::string& key, const std::string& value) {
        pf::NotificationCenter::defaultCenter().post(name, nullptr, pf::Value::dictionary({{key, pf::Value(value)}}));
    }

    // The hub as start-up makes it, installed in the shell with its record (with the storage
    // room's seams installed, as the application installs them before it makes the hub).
    std::shared_ptr<CalendarDataManager> makeHub() {
        StorageConnections::install();
        auto hub = CalendarDataManager::create();
        commonAppDelegate::setCalDataManger(hub);
        commonAppDelegate::setConfigDefine(hub->configDefine);
        record = hub->configDefine;
        return hub;
    }

    // The record as a new process would read it from its file.
    std::shared_ptr<ConfigInfo> reloadedRecord() const {
        auto stored = std::make_shared<ConfigInfo>(*config);
        stored->load();
        return stored;
    }

    std::shared_ptr<AppConfig> config;
    std::shared_ptr<ConfigInfo> record;

private:
    pf::TemporarySandbox sandbox_;
    std::map<std::string, std::shared_ptr<std::atomic<int>>> counters_;
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv::test
