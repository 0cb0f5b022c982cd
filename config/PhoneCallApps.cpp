#include "config/PhoneCallApps.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"

namespace qv {

namespace {

std::string settingFile(std::string_view entity) { return Path::pathOfConfigEntity(std::string(entity), true); }

std::optional<PhoneCallApps::Apps> readApps(std::string_view entity) {
    const std::string path = settingFile(entity);
    if (path.empty() || !pf::FileUtil::exists(path)) return std::nullopt;
    const std::optional<pf::Value> root =
        pf::KeyedArchive::readFile(path, {std::string(PhoneCallApp::kClassName)});
    const pf::Value::Array* items = root ? root->asArray() : nullptr;
    if (items == nullptr) return std::nullopt;
    PhoneCallApps::Apps apps;
    for (const pf::Value& item : *items) {
        std::shared_ptr<PhoneCallApp> app = PhoneCallApp::initWithCoder(item);
        if (!app) return std::nullopt;
        apps.push_back(std::move(app));
    }
    return apps;
}

std::shared_ptr<PhoneCallApp> copyOf(const PhoneCallApp& app) {
    auto copy = std::make_shared<PhoneCallApp>();
    copy->objectCopy(app);
    return copy;
}

}  // namespace

PhoneCallApps::Apps PhoneCallApps::allAppsCopy() const {
    Apps copies;
    if (!allApps_) return copies;
    for (const auto& app : *allApps_) copies.push_back(copyOf(*app));
    return copies;
}

PhoneCallApps::Apps PhoneCallApps::allowCallMethod() const {
    Apps allowed;
    if (!allApps_) return allowed;
    for (const auto& app : *allApps_) {
        if (!app->flag) allowed.push_back(app);
    }
    return allowed;
}

bool PhoneCallApps::saveAllAppsToLocal2() const {
    const std::string path = settingFile(kSettingEntity);
    if (path.empty()) return false;
    pf::Value::Array items;
    if (allApps_) {
        for (const auto& app : *allApps_) items.push_back(app->archived());
    }
    return pf::KeyedArchive::writeFile(path, pf::Value(std::move(items)));
}

void PhoneCallApps::loadAllAppsFromLocal2() {
    if (auto apps = readApps(kSettingEntity)) allApps_ = std::move(apps);
}

void PhoneCallApps::loadAllAppsFromLocal() {
    if (auto apps = readApps(kOlderSettingEntity)) allApps_ = std::move(apps);
}

void PhoneCallApps::changeOldToNew(const Apps& defaults) {
    if (!allApps_ || allApps_->size() != defaults.size()) return;
    for (size_t i = 0; i < defaults.size(); ++i) (*allApps_)[i]->disName = defaults[i]->disName;
    if (saveAllAppsToLocal2()) (void)pf::FileUtil::remove(settingFile(kOlderSettingEntity));
}

void PhoneCallApps::updateOldToNew(const Apps& defaults) {
    Apps rebuilt;
    for (const auto& fallback : defaults) {
        std::shared_ptr<PhoneCallApp> chosen = fallback;
        if (allApps_) {
            for (const auto& saved : *allApps_) {
                if (saved->disName == fallback->disName) {
                    chosen = saved;
                    break;
                }
            }
        }
        rebuilt.push_back(chosen);
    }
    allApps_ = std::move(rebuilt);
}

void PhoneCallApps::loadAtStartUp(const Apps& defaults) {
    loadAllAppsFromLocal2();
    if (!allApps_) {
        loadAllAppsFromLocal();
        if (allApps_) changeOldToNew(defaults);
    }
    if (!allApps_) allApps_ = defaults;
    updateOldToNew(defaults);
}

}  // namespace qv
