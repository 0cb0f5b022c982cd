/*
 * Works out how long the offline data stays valid, downloads single files into the offline store,
 * tells whether a folder is kept and sends read log entries. The validity tests and texts read the
 * configuration afresh on each call through validity(), so nothing is cached here. A download runs
 * its request to the end before the job's map is changed under the engine's lock; the copy and its
 * record then go to a write batch, the copy first.
 */
#include "storage/offline/OfflineCopies.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/WriteBatch.h"
#include "platform/time/Clock.h"
#include "storage/files/FolderListing.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineData.h"
#include "storage/facade/StorageServiceLogic.h"

#include <cmath>
#include <mutex>

namespace qv {

namespace {

constexpr int64_t kOfflineSecondsPerHour = 3600;
constexpr int64_t kOfflineSecondsPerDay = 86400;

struct Validity {
    int64_t hours = 0;              // H
    std::optional<double> expires;  // seconds since 1970; none recorded
};

// Without a hub or a storage configuration the result is 0 hours and no moment, which both expiry
// tests answer with false.
Validity validity() {
    Validity now;
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub || !hub->storageConfig) return now;
    now.hours = hub->storageConfig->disableUsecacheExpire.load();
    const double moment = hub->storageConfig->disapperTimeMyFolder.get().secondsSince1970;
    if (moment != 0) now.expires = moment;
    return now;
}

// Whole seconds from now to the moment (none: now), plus `extraHours`.
int64_t secondsLeft(const Validity& data, int64_t extraHours) {
    // trunc rounds toward zero: 0.4 s after the moment still gives 0 and is shown as zero seconds,
    // while 1.2 s after it gives -1 and is shown as no time left.
    const double left = data.expires ? *data.expires - pf::Clock::currentTime() : 0.0;
    return static_cast<int64_t>(std::trunc(left)) + extraHours * kOfflineSecondsPerHour;
}

}  // namespace

bool OfflineCopies::isTurnOffLineData() {
    const Validity data = validity();
    if (data.hours == 0 || !data.expires) return false;
    return *data.expires < pf::Clock::currentTime();
}

bool OfflineCopies::isTurnOffLineData(int64_t hours) {
    const Validity data = validity();
    if (hours == 0 || !data.expires) return false;
    // With H = 24 and K = 48 the moment is compared with now minus 24 h, so the data lasts a day
    // longer; with K = 12 it is compared with now plus 12 h, so it ends 12 h earlier.
    return *data.expires < pf::Clock::currentTime() - static_cast<double>((hours - data.hours) * kOfflineSecondsPerHour);
}

std::string OfflineCopies::TimeOfOffLineDisapper() {
    const Validity data = validity();
    if (data.hours == 0) return pf::localized("word_enabled_time_max");
    return timeLeftText(secondsLeft(data, 0));
}

std::string OfflineCopies::TimeOfOffLineDisapper(int64_t hours) {
    if (hours == 0) return pf::localized("word_enabled_time_max");
    const Validity data = validity();
    return timeLeftText(secondsLeft(data, hours - data.hours));
}

// The two largest units are shown and the rest is cut off, not rounded: 90061 s gives 1 day and 25
// % 24 = 1 hour, 3725 s gives 1 hour and 62 % 60 = 2 minutes.
std::string OfflineCopies::timeLeftText(int64_t t) {
    if (t < 0) return pf::localized("word_enabled_time_none");
    if (t >= kOfflineSecondsPerDay) {
        return pf::format(pf::localized("custom_enabled_time_day_hour"), t / kOfflineSecondsPerDay, (t / kOfflineSecondsPerHour) % 24);
    }
    if (t >= kOfflineSecondsPerHour) {
        return pf::format(pf::localized("custom_enabled_time_hour_minute"), t / kOfflineSecondsPerHour, (t / 60) % 60);
    }
    if (t >= 60) return pf::format(pf::localized("custom_enabled_time_minute_second"), t / 60, t % 60);
    return pf::format(pf::localized("custom_enabled_time_second"), t);
}

int64_t OfflineCopies::downloadFileToFileUseForOffLine(const std::string& localPath, const std::string& filePath,
                                                       int64_t targetFileSize,
                                                       const std::optional<std::string>& timestamp, OffLineData& data,
                                                       pf::WriteBatch* batch) {
    // Only the request takes the escaped path; the map entry and the record below use filePath as
    // it was given.
    auto get = CommandFactory::makeGetCommand(localPath, Path::urlPathFromPath(filePath), nullptr);
    get->isCanUseCache = false;
    get->applicationType = "file";
    get->setInputOptionValue(pf::format("%ld", targetFileSize), "totalSize");
    if (timestamp) get->setInputOptionValue(*timestamp, "timestamp");
    get->setInputOptionValue("1", "isOfflineGet");
    StorageServiceLogic::runCommand(get, StorageServiceLogic::kRunNow);
    // A failed request leaves before the map and the batch are touched, so this call records
    // nothing for it.
    if (get->commandRes != ResultCode::kSuccess) return get->commandRes;
    {
        const auto hub = commonAppDelegate::calDataManger();
        const auto engine = hub ? hub->offlineThread.get() : nullptr;
        // Stays unlocked when there is no engine. The block ends before the batch work, so the
        // lock taken here is not held during the disk writes.
        std::unique_lock<std::recursive_mutex> lock;
        if (engine) lock = std::unique_lock(engine->jobLock);
        data.fileMapData[filePath] = get;
    }
    if (batch != nullptr) {
        batch->addData(localPath);
        (void)get->write2FileFromOffLine(filePath, batch);
        return ResultCode::kSuccess;
    }
    // Alone: the copy, then its record, each durable.
    pf::WriteBatch single(pf::FileUtil::parentFolder(localPath));
    single.addData(localPath);
    (void)get->write2FileFromOffLine(filePath, &single);
    (void)single.commit();
    return ResultCode::kSuccess;
}

// Takes no lock, so the caller holds the job lock for a job's map. For "/FOLDER/A/B" the map must
// hold that key and "/FOLDER/A", whose stored listing must have a folder row for it; the same is
// then asked of "/FOLDER/A", which passes at once because its parent is the root "/FOLDER".
bool OfflineCopies::isHaveOfflineFile(const std::string& path, const ObjectLookup::FileMap& fileMapData) {
    if (!fileMapData.contains(path)) return false;
    const std::string parent = pf::FileUtil::parentFolder(path);
    if (parent == "/FOLDER" || parent == "/SHAREFOLDER") return true;
    const auto stored = fileMapData.find(parent);
    if (stored == fileMapData.end()) return false;
    FileInfoList rows;
    (void)FolderListing::getFolderInfoFromCmd(stored->second.get(), rows);
    for (const auto& row : rows) {
        // Row keys are unescaped and map keys escaped, so the row's key is escaped before the two
        // are compared.
        if (row->isFolder() && Path::urlPathFromPath(fileInformation::textOf(row->uk)) == path) {
            return isHaveOfflineFile(parent, fileMapData);
        }
    }
    return false;
}

int64_t OfflineCopies::uploadOffLineLog(const std::optional<std::string>& text) {
    if (!text || text->empty()) return 0;
    auto put = CommandFactory::makePutCommand({}, "/OFFLINE_LOG", std::make_shared<pf::Bytes>(text->begin(), text->end()));
    put->applicationType = "offlinelog";
    put->postOrPut = 1;
    put->setInputOptionValue("1", "isUploadOfflineLog");
    StorageServiceLogic::runCommand(put, StorageServiceLogic::kRunNow);
    return put->commandRes;
}

}  // namespace qv
