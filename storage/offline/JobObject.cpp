/*
 * Holds one folder's offline job and its queue of events. Notifications arrive through the
 * observers, those aimed at a folder are checked against this job's name and folder type, and the
 * accepted ones are queued and signalled; a reader takes them out in order with getNextEvent().
 * The queue is guarded by eventLock_ and the folder name by nameLock_, so the two can be used from
 * different threads.
 */
#include "storage/offline/JobObject.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "storage/offline/OffLineCMDConfig.h"

#include <algorithm>
#include <utility>

namespace qv {

// The observers hold a bare pointer to this job, so they must be gone before its members are.
JobObject::~JobObject() { stopObserving(); }

std::string JobObject::serverPath() const { return (folderType == 1 ? "/SHAREFOLDER/" : "/FOLDER/") + name(); }

// Returns a copy, so the caller's text stays valid when the job is renamed.
std::string JobObject::name() const {
    std::lock_guard lock(nameLock_);
    return folderName;
}

void JobObject::setFolderName(const std::string& name) {
    std::lock_guard lock(nameLock_);
    folderName = name;
}

void JobObject::startObserving(std::shared_ptr<pf::ChangeSignal> eventQueued) {
    // Set before the first observer is added, because a notification may arrive at once and needs
    // the signal.
    eventQueued_ = std::move(eventQueued);
    auto& center = pf::NotificationCenter::defaultCenter();
    const auto observe = [&](std::string_view name, void (JobObject::*intake)(const pf::Notification&)) {
        observers_.emplace_back(center, center.addObserver(std::string(name), [this, intake](const pf::Notification& n) {
                                    (this->*intake)(n);
                                }));
    };
    observe(kUpdatePasteButton, &JobObject::receiveUIEvent);
    observe(kOEOnButton, &JobObject::exeOEOnButton);
    observe(kOEOffButton, &JobObject::exeOEOffButton);
    observe(kOEStartDownloadButton, &JobObject::exeOEStartButton);
}

void JobObject::stopObserving() { observers_.clear(); }

int64_t JobObject::folderTypeOfKey(const std::string& uk) {
    if (uk.starts_with("/SHAREFOLDER")) return 1;
    if (uk.starts_with("/FOLDER")) return 0;
    // Matches neither job type, so a key outside both roots is turned away.
    return -1;
}

bool JobObject::namesThisJob(const pf::Notification& notification, const char* nameKey) const {
    const std::string* uk = notification.userInfo.get("uk").asString();
    const std::string* name = notification.userInfo.get(nameKey).asString();
    if (uk == nullptr || uk->empty() || name == nullptr) return false;
    // The name alone is not enough: "Docs" can exist both under "/FOLDER" and under
    // "/SHAREFOLDER".
    return *name == this->name() && folderTypeOfKey(*uk) == folderType;
}

void JobObject::enqueue(int32_t code, const pf::Notification& notification) {
    {
        std::lock_guard lock(eventLock_);
        // A start that is already waiting covers a further one, which is dropped without a signal.
        // Switch events are all kept, since their order decides the final state.
        if (code == OfflineEventObject::kStartDownload &&
            std::any_of(eventQueue_.begin(), eventQueue_.end(), [](const OfflineEventObject& queued) {
                return queued.event == OfflineEventObject::kStartDownload;
            })) {
            return;
        }
        eventQueue_.push_back(OfflineEventObject{code, notification.object, notification.userInfo});
    }
    // Signalled after the lock is released, so a woken reader need not wait for it.
    signalEventQueued();
}

void JobObject::signalEventQueued() const {
    if (eventQueued_) eventQueued_->changed();
}

void JobObject::exeOEOnButton(const pf::Notification& notification) {
    if (namesThisJob(notification, "filename")) enqueue(OfflineEventObject::kSwitchOn, notification);
}

void JobObject::exeOEOffButton(const pf::Notification& notification) {
    if (namesThisJob(notification, "filename")) enqueue(OfflineEventObject::kSwitchOff, notification);
}

void JobObject::exeOEStartButton(const pf::Notification& notification) {
    if (namesThisJob(notification, "filepath")) enqueue(OfflineEventObject::kStartDownload, notification);
}

// Concerns no particular folder, so there is no name check. The start is queued with an empty
// payload, even when another one is waiting.
void JobObject::receiveUIEvent(const pf::Notification& /*notification*/) {
    {
        std::lock_guard lock(eventLock_);
        eventQueue_.push_back(OfflineEventObject{OfflineEventObject::kStartDownload, nullptr, {}});
    }
    signalEventQueued();
}

OfflineEventObject JobObject::getNextEvent() {
    std::lock_guard lock(eventLock_);
    // An empty queue yields a default event at once instead of waiting.
    if (eventQueue_.empty()) return {};
    OfflineEventObject next = std::move(eventQueue_.front());
    eventQueue_.pop_front();
    return next;
}

size_t JobObject::queuedEvents() const {
    std::lock_guard lock(eventLock_);
    return eventQueue_.size();
}

void JobObject::clearData(OffLineCMDConfig* store) {
    status = 0;
    // Without a store just the state in memory is cleared.
    if (store != nullptr) store->deleteCMDFromLocal(Path::urlPathFromPath(serverPath()));
    for (const auto& set : {data, dataNew, dataNew2}) {
        // Any of the three sets may be absent.
        if (set) set->clearData();
    }
    std::lock_guard lock(eventLock_);
    eventQueue_.clear();
}

// Deletes the offline copies of files in the map that rightFilesArray does not list; keys that are
// not files are skipped. With files A and B in the map and only A listed, B's copy goes. Unlike in
// clearData(), data must be set, and rightFilesArray must be complete before the call, as an empty
// one removes the copy of each file.
void JobObject::clearFilesAfterDownloadFinish() {
    for (const auto& [key, command] : data->fileMapData) {
        if (!OffLineData::isFileKey(key)) continue;
        if (std::find(rightFilesArray.begin(), rightFilesArray.end(), key) != rightFilesArray.end()) continue;
        OffLineData::deleteOfflineCopy(key, true);
    }
}

}  // namespace qv
