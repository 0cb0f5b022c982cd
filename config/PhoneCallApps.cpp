/*
 * Keeps the list of call methods, loads and saves it, and runs a call from the number to its
 * placement. The file readers replace the list only on full success, which lets the start-up steps
 * fall from one source to the next. A call first stores its name, number, delegate and enabled
 * methods in the object; the alerts that may follow come back with an index into those stored
 * methods.
 */
#include "config/PhoneCallApps.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "common/AlertView.h"
#include "config/CallNumber.h"
#include "config/CallPlacementSeam.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"

namespace qv {

namespace {

std::string settingFile(std::string_view entity) { return Path::pathOfConfigEntity(std::string(entity), true); }

// All or nothing: a missing file, a root that is not an array or one unreadable entry gives
// nothing. An empty array is a valid, empty list, which callers tell apart from nothing.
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
    // The entries are copied too, not just the pointers, so changes to the result leave this list
    // alone.
    for (const auto& app : *allApps_) copies.push_back(copyOf(*app));
    return copies;
}

PhoneCallApps::Apps PhoneCallApps::allowCallMethod() const {
    Apps allowed;
    if (!allApps_) return allowed;
    for (const auto& app : *allApps_) {
        // These are the list's own entries, shared and not copied.
        if (!app->flag) allowed.push_back(app);
    }
    return allowed;
}

bool PhoneCallApps::saveAllAppsToLocal2() const {
    const std::string path = settingFile(kSettingEntity);
    if (path.empty()) return false;
    pf::Value::Array items;
    // With no list an empty array is written, which later loads as an empty list and no longer as
    // nothing.
    if (allApps_) {
        for (const auto& app : *allApps_) items.push_back(app->archived());
    }
    return pf::KeyedArchive::writeFile(path, pf::Value(std::move(items)), pf::FileUtil::Durability::crashSafe);
}

void PhoneCallApps::loadAllAppsFromLocal2() {
    if (auto apps = readApps(kSettingEntity)) allApps_ = std::move(apps);
}

void PhoneCallApps::loadAllAppsFromLocal() {
    if (auto apps = readApps(kOlderSettingEntity)) allApps_ = std::move(apps);
}

void PhoneCallApps::changeOldToNew(const Apps& defaults) {
    if (!allApps_ || allApps_->size() != defaults.size()) return;
    // Old entries are matched to the defaults by position, which makes sense only with equal
    // counts. Only the key is replaced; the flag, template and fallback stay as saved.
    for (size_t i = 0; i < defaults.size(); ++i) (*allApps_)[i]->disName = defaults[i]->disName;
    // The older file goes only once the new one is written, so a failed save leaves it to be
    // migrated at the next start.
    if (saveAllAppsToLocal2()) (void)pf::FileUtil::remove(settingFile(kOlderSettingEntity));
}

void PhoneCallApps::updateOldToNew(const Apps& defaults) {
    Apps rebuilt;
    for (const auto& fallback : defaults) {
        // With defaults A, B, C and saved C, X, A, the result is saved A, default B, saved C. A
        // default that is chosen goes in as the same object, so a later change to it also shows in
        // the caller's defaults.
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
    // A saved but empty list counts as loaded, so the older file is not consulted then.
    if (!allApps_) {
        loadAllAppsFromLocal();
        // If the counts differ the older list stays in use with its own keys, and the rebuild
        // below keeps only the entries whose keys match a default.
        if (allApps_) changeOldToNew(defaults);
    }
    if (!allApps_) allApps_ = defaults;
    updateOldToNew(defaults);
}

// ---- placing a call

void PhoneCallApps::selectSendMethodByName(const std::optional<std::string>& name, const std::string& number,
                                           std::weak_ptr<PhoneCallAppsDelegate> delegate) {
    // Checked before any field is changed, so a number that cannot be dialled leaves an earlier
    // call in progress as it was.
    const std::optional<std::string> dialable = CallNumber::dialable(number);
    if (!dialable) {
        AlertView::alertWithTitle(pf::localized("message_call_phone_no_app_error"));
        return;
    }
    // The enabled methods are fixed at this moment: the alert's indexes refer to this list, so
    // switching a method on or off meanwhile does not shift them.
    tmpAllowApps_ = allowCallMethod();
    phoneName_ = name;
    phoneNumber_ = *dialable;
    delegate_ = std::move(delegate);
    if (tmpAllowApps_.empty()) return;
    if (tmpAllowApps_.size() == 1) {
        callPhone(0);
        return;
    }
    showChoiceAlert();
}

void PhoneCallApps::showChoiceAlert() {
    std::vector<std::string> titles;
    std::vector<AlertView::Block> blocks;
    const std::weak_ptr<PhoneCallApps> weak = weak_from_this();
    // Makes one callback per button with its index bound in: three methods get 0, 1 and 2, and
    // cancel gets -1.
    const auto answer = [weak](int64_t index) {
        return [weak, index] {
            if (auto self = weak.lock()) self->alertViewTag(kChoiceAlertTag, index);
        };
    };
    for (size_t i = 0; i < tmpAllowApps_.size(); ++i) {
        titles.push_back(tmpAllowApps_[i]->disNameShow());
        blocks.push_back(answer(static_cast<int64_t>(i)));
    }
    (void)AlertView::alertWithTitle(pf::localized("word_call_phone_method"), "", titles, blocks,
                                    pf::localized("button_cancel_japanese"), answer(-1));
}

void PhoneCallApps::alertViewTag(int64_t tag, int64_t didDismissWithButtonIndex) {
    if (tag != kChoiceAlertTag || didDismissWithButtonIndex < 0) return;
    callPhone(didDismissWithButtonIndex);
}

void PhoneCallApps::callPhone(int64_t index) {
    // The list can be shorter than when the alert opened if another call was started since; index
    // 2 with one method left then does nothing.
    if (index < 0 || static_cast<size_t>(index) >= tmpAllowApps_.size()) return;
    std::shared_ptr<PhoneCallApp> method = tmpAllowApps_[static_cast<size_t>(index)];
    // An absent method key equals no text, so such a method goes straight to placement.
    if (method->disName == kCallRecordingKey) {
        askCallRecording(std::move(method));
        return;
    }
    place(*method);
}

void PhoneCallApps::askCallRecording(std::shared_ptr<PhoneCallApp> method) {
    const std::weak_ptr<PhoneCallApps> weak = weak_from_this();
    (void)AlertView::alertWithTitle(
        pf::localized("confrim_title"), pf::localized("message_use_call_recording"), pf::localized("alert_yes"),
        [weak, method] {
            if (auto self = weak.lock()) self->place(*method);
        },
        pf::localized("alert_no"), [] {});
}

void PhoneCallApps::place(const PhoneCallApp& method) const {
    CallPlacementSeam::Call call;
    call.methodKey = method.disName.value_or(std::string());
    // The number here is the dialable form stored by selectSendMethodByName, not the text the
    // caller passed.
    call.urlString = CallNumber::urlString(method.urI, phoneNumber_);
    call.errorDisplay = method.errorDisplay;
    call.name = phoneName_;
    call.number = phoneNumber_;
    call.delegate = delegate_;
    (void)CallPlacementSeam::place(call);
}

}  // namespace qv
