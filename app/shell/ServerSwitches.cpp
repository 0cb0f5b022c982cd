/*
 * Turns server policy notifications into stored switches and removes the data a switched-off
 * function may not keep. create builds the object and then registers one observer per row of the
 * table; each observer forwards to its handler, which reads the value under the key that
 * ServerPolicyHeaders lists for the notification's name. Calendar, phone book, TV-out, album, memo
 * and recorder switches go to the per-user record, the offline ones to the connection settings and
 * the defaults, and the cache switch to both the connection settings and the record. Handlers
 * whose target object is absent return without storing.
 */
#include "app/shell/ServerSwitches.h"

#include "app/shell/OfflineDataReset.h"

#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/ServerPolicyHeaders.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NumberText.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineData.h"
#include "storage/facade/StorageServiceLogic.h"

#include <mutex>

namespace qv {

namespace {

// The user-information key the storage client gives the notification.
std::string keyOf(std::string_view notification) {
    // A linear search by notification name. A name absent from the table gives an empty key.
    for (const auto& row : ServerPolicyHeaders::table()) {
        if (row.notification == notification) return std::string(row.key);
    }
    return {};
}

const pf::Value& rawValue(const pf::Notification& notification) {
    return notification.userInfo.get(keyOf(notification.name));
}

// Goes through the value's text, so a number and its string form read the same.
int64_t valueOf(const pf::Notification& notification) { return pf::integerValue(rawValue(notification).toString()); }

std::shared_ptr<StorageServiceConfig> storageConfig() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->storageConfig : nullptr;
}

// The member pointer lets one function serve several switches. The record is saved on every call,
// even when the value is the one already held.
void setRecordSwitch(std::atomic<int64_t> ConfigInfo::*field, int64_t value) {
    const auto record = commonAppDelegate::configDefine();
    if (!record) return;
    ((*record).*field) = value;
    (void)record->save();
}

// A function that is switched off loses its chosen upload folder (back to the dated default).
void setFunctionSwitch(std::atomic<int64_t> ConfigInfo::*field, AtomicField<std::string> ConfigInfo::*uploadFolder,
                       int64_t value) {
    const auto record = commonAppDelegate::configDefine();
    if (!record) return;
    // exchange stores the new value and returns the old one in a single atomic step, so two
    // threads delivering the same value cannot both see a change.
    const int64_t before = ((*record).*field).exchange(value);
    if (value != 0) ((*record).*uploadFolder).set(std::string());
    (void)record->save();
    // From 0 to 1 the folder is cleared and the notification posted; from 1 to 1 the folder is
    // cleared again but nothing is posted; from 1 to 0 the folder stays and the notification is
    // posted. It follows the save, so observers find the record already updated.
    if (before != value) {
        pf::NotificationCenter::defaultCenter().post(std::string(StorageServiceLogic::kUploadSetClearBtnReset));
    }
}

void deleteOfflineThumbnails(std::string_view area) {
    const std::string folder = pf::FileUtil::join(OfflineDataReset::offLineDataFolder(), std::string(area));
    // The names come from the offline folder itself, so this must run while the area's files are
    // still there. A folder that cannot be listed counts as empty.
    for (const std::string& name : pf::FileUtil::list(folder).value_or(std::vector<std::string>())) {
        if (name.ends_with(".cmd")) continue;
        // For the area "FILE" and a file "a.jpg" the path is "/FILE/a.jpg".
        OffLineData::deleteThumbnailPath(pf::format("/%@/%@", area, name), ServerSwitches::kThumbnailSize);
    }
}

}  // namespace

const std::vector<ServerSwitches::Row>& ServerSwitches::rows() {
    // A name here must also appear in ServerPolicyHeaders::table(), or keyOf finds no key and the
    // handler cannot read its value. A new switch needs a row here and a handler of the Handler
    // signature.
    static const std::vector<Row> table = {
        {"USE_CACHE_CHANGE", &ServerSwitches::updateUseCache},
        {"DISABLE_CALENDAR", &ServerSwitches::updateDisableCalendar},
        {"DISABLE_PHONE_BOOK_AND_GROUP", &ServerSwitches::updateDisablePhoneBookAndGroup},
        {"DISABLE_TV_OUT", &ServerSwitches::updateDisableTvOut},
        {"DISABLE_ALBUM", &ServerSwitches::updateDisableAlbum},
        {"DISABLE_MEMO", &ServerSwitches::updateDisableMemo},
        {"DISABLE_RECORDER", &ServerSwitches::updateDisableRecorder},
        {"DISABLE_OFFLINE", &ServerSwitches::updateDisableOffline},
        {"DISABLE_OFFLINE_MYFOLDER", &ServerSwitches::updateDisableOfflineMyFolder},
        {"DISABLE_OFFLINE_SHAREFOLDER", &ServerSwitches::updateDisableOfflineShareFolder},
        {"DISABLE_USECACHE_EXPIRE", &ServerSwitches::updateDisableUsecacheExpire},
    };
    return table;
}

std::shared_ptr<ServerSwitches> ServerSwitches::create(MutedDefaultsWriter defaults,
                                                       std::function<void()> markActivation) {
    std::shared_ptr<ServerSwitches> switches(new ServerSwitches(std::move(defaults), std::move(markActivation)));
    // Registration is a separate step because weak_from_this is still empty inside the
    // constructor.
    switches->startObserving();
    return switches;
}

void ServerSwitches::startObserving() {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<ServerSwitches> weak = weak_from_this();
    for (const Row& row : rows()) {
        const Handler handler = row.handler;
        observers_.emplace_back(center, center.addObserver(std::string(row.notification),
                                                           [weak, handler](const pf::Notification& notification) {
                                                               // The observer holds only a weak pointer, since a
                                                               // strong one would keep the object alive through its
                                                               // own observers. The locked pointer keeps it alive
                                                               // until the handler returns.
                                                               if (auto self = weak.lock()) ((*self).*handler)(notification);
                                                           }));
    }
}

void ServerSwitches::updateUseCache(const pf::Notification& notification) {
    const int64_t value = valueOf(notification);
    const auto config = storageConfig();
    const auto record = commonAppDelegate::configDefine();
    // A repeated value stops here, before the save and the deletion. From 1 to 0 the record is
    // saved and the caches are emptied; from 0 to 1 it is only saved.
    if (!config || config->useCache.exchange(value) == value) return;
    if (record) {
        record->cacheOn = value;
        (void)record->save();
    }
    if (value != 0) return;
    // Without a service only the history is skipped; the temporary files are still deleted.
    if (auto service = commonAppDelegate::cloudSrv()) service->historyBuffer().clearAllBuffer();
    Path::deleteAllTempFiles(false);
}

void ServerSwitches::updateDisableCalendar(const pf::Notification& notification) {
    setRecordSwitch(&ConfigInfo::disableCalendar, valueOf(notification));
}

void ServerSwitches::updateDisablePhoneBookAndGroup(const pf::Notification& notification) {
    setRecordSwitch(&ConfigInfo::disablePhoneBookAndGroup, valueOf(notification));
}

void ServerSwitches::updateDisableTvOut(const pf::Notification& notification) {
    setRecordSwitch(&ConfigInfo::disableTvOut, valueOf(notification));
}

void ServerSwitches::updateDisableAlbum(const pf::Notification& notification) {
    setFunctionSwitch(&ConfigInfo::disableAlbum, &ConfigInfo::uploadFolderOfAlbum, valueOf(notification));
}

void ServerSwitches::updateDisableMemo(const pf::Notification& notification) {
    setFunctionSwitch(&ConfigInfo::disableMemo, &ConfigInfo::uploadFolderOfMemo, valueOf(notification));
}

void ServerSwitches::updateDisableRecorder(const pf::Notification& notification) {
    setFunctionSwitch(&ConfigInfo::disableRecorder, &ConfigInfo::uploadFolderOfRecorder, valueOf(notification));
}

void ServerSwitches::storeOfflineSwitch(const pf::Notification& notification, std::atomic<int64_t>& field) {
    field = valueOf(notification);
    // The defaults receive the value as it was delivered, while the field holds it as an integer.
    defaults_.setObject(rawValue(notification), keyOf(notification.name));
}

void ServerSwitches::updateDisableOffline(const pf::Notification& notification) {
    const auto config = storageConfig();
    if (!config) return;
    storeOfflineSwitch(notification, config->disableOffline);
    // Any value but 0 switches offline use off. The former value is not compared, so the deletion
    // runs for each such notification.
    if (config->disableOffline == 0) return;
    // The thumbnails go first because their names are read from the offline folder, which the
    // reset below empties.
    deleteALLOfflineThumnails1();
    deleteALLOfflineThumnails2();
    const auto hub = commonAppDelegate::calDataManger();
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    // The engine may be null here; the reset is called all the same.
    OfflineDataReset::deleteAll(engine.get(), defaults_, markActivation_);
}

void ServerSwitches::updateDisableOfflineMyFolder(const pf::Notification& notification) {
    switchOfflineArea(notification, &StorageServiceConfig::disableOfflineMyFolder, 0);
}

void ServerSwitches::updateDisableOfflineShareFolder(const pf::Notification& notification) {
    switchOfflineArea(notification, &StorageServiceConfig::disableOfflineShareFolder, 1);
}

// The stored value keeps the header's meaning: 1 the area may be kept offline, 0 it may not.
void ServerSwitches::switchOfflineArea(const pf::Notification& notification,
                                       std::atomic<int64_t> StorageServiceConfig::*field, int64_t folderType) {
    const auto config = storageConfig();
    if (!config) return;
    storeOfflineSwitch(notification, (*config).*field);
    // The opposite sense to updateDisableOffline: only 1 keeps the area's data. A missing value
    // reads as 0 and therefore deletes it.
    if (((*config).*field) == 1) return;
    if (folderType == 0) {
        deleteALLOfflineThumnails1();
        // The prefix is the one for job keys and differs from the folder name "FILE" used for the
        // thumbnails.
        dropOfflineJobs(0, "/FOLDER/");
    } else {
        deleteALLOfflineThumnails2();
        dropOfflineJobs(1, "/SHAREFOLDER/");
    }
}

void ServerSwitches::updateDisableUsecacheExpire(const pf::Notification& notification) {
    if (const auto config = storageConfig()) storeOfflineSwitch(notification, config->disableUsecacheExpire);
}

void ServerSwitches::dropOfflineJobs(int64_t folderType, std::string_view ukPrefix) {
    const auto hub = commonAppDelegate::calDataManger();
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    if (!engine) return;
    std::vector<std::string> dropped;
    {
        // Names are collected under the lock and posted after it, so an observer that takes
        // jobLock itself cannot deadlock.
        std::lock_guard lock(engine->jobLock);
        for (const auto& job : engine->targetList) {
            // Jobs already marked are skipped, so a repeated switch posts nothing more for them.
            // Marking leaves the job in the list; it is not removed here.
            if (job->folderType != folderType || job->isDel) continue;
            job->isDel = true;
            dropped.push_back(job->folderName);
        }
    }
    for (const std::string& name : dropped) {
        // A My Folder job named "Plans" is posted with filename "Plans" and uk "/FOLDER/Plans".
        pf::NotificationCenter::defaultCenter().post(
            std::string(kOEOffButton), nullptr,
            pf::Value::dictionary({{std::string(kFileNameKey), pf::Value(name)},
                                   {std::string(kUkKey), pf::Value(std::string(ukPrefix) + name)}}));
    }
}

// Runs both when this area alone is switched off and when offline use is switched off as a whole.
void ServerSwitches::deleteALLOfflineThumnails1() { deleteOfflineThumbnails("FILE"); }

void ServerSwitches::deleteALLOfflineThumnails2() { deleteOfflineThumbnails("SHAREFILE"); }

}  // namespace qv
