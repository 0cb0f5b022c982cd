#pragma once
// Applies the server's feature switches. The storage client turns each policy header of an
// answer into a notification with the header's value under the row's key; this object
// observes eleven of them and stores each switch where the rest of the system reads it (the
// per-user record, the connection settings, the user defaults through the muted writer)
// and deletes what a switched-off function may no longer keep:
//
//   "USE_CACHE_CHANGE"        a change to 0 empties the download history and the
//                             unprotected temporary files
//   album, memo, recorder     switched off: the chosen upload folder is cleared, and a change
//                             posts "uploadSetClearBtnReset"
//   "DISABLE_OFFLINE"         on: every offline copy and job goes (the engine keeps running)
//   offline My Folder /       0: the area's offline thumbnails go, and each of its jobs not
//   Share Folder              yet deleted is marked deleted with one "OEOFF_BUTTON"
//
// A missing value reads as 0; a repeated value changes nothing new.
//
// Threads: the handlers run on the thread of the request that carried the header. The
// fields they write are atomics; the offline job list is marked under the engine's job lock,
// and "OEOFF_BUTTON" is posted after the lock is released.

#include "app/shell/MutedDefaultsWriter.h"

#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class StorageServiceConfig;

class ServerSwitches : public std::enable_shared_from_this<ServerSwitches> {
public:
    static constexpr std::string_view kOEOffButton = "OEOFF_BUTTON";
    static constexpr std::string_view kFileNameKey = "filename";
    static constexpr std::string_view kUkKey = "uk";
    static constexpr int64_t kThumbnailSize = 50;

    // Observes the switches until the object goes.
    // `markActivation` sets the application's activation time to now (offline use switched off).
    static std::shared_ptr<ServerSwitches> create(MutedDefaultsWriter defaults, std::function<void()> markActivation = {});
    ServerSwitches(const ServerSwitches&) = delete;
    ServerSwitches& operator=(const ServerSwitches&) = delete;

    // One handler per switch, taking the notification.
    void updateUseCache(const pf::Notification& notification);
    void updateDisableCalendar(const pf::Notification& notification);
    void updateDisablePhoneBookAndGroup(const pf::Notification& notification);
    void updateDisableTvOut(const pf::Notification& notification);
    void updateDisableAlbum(const pf::Notification& notification);
    void updateDisableMemo(const pf::Notification& notification);
    void updateDisableRecorder(const pf::Notification& notification);
    void updateDisableOffline(const pf::Notification& notification);
    void updateDisableOfflineMyFolder(const pf::Notification& notification);
    void updateDisableOfflineShareFolder(const pf::Notification& notification);
    void updateDisableUsecacheExpire(const pf::Notification& notification);

    // The offline thumbnails of My Folder ("/FILE/") and of Share Folder ("/SHAREFILE/").
    static void deleteALLOfflineThumnails1();
    static void deleteALLOfflineThumnails2();

private:
    using Handler = void (ServerSwitches::*)(const pf::Notification&);
    struct Row {
        std::string_view notification;
        Handler handler;
    };
    static const std::vector<Row>& rows();

    ServerSwitches(MutedDefaultsWriter defaults, std::function<void()> markActivation)
        : defaults_(std::move(defaults)), markActivation_(std::move(markActivation)) {}
    void startObserving();

    void storeOfflineSwitch(const pf::Notification& notification, std::atomic<int64_t>& field);
    // folderType 0 My Folder, 1 Share Folder.
    void switchOfflineArea(const pf::Notification& notification, std::atomic<int64_t> StorageServiceConfig::*field,
                           int64_t folderType);
    // Marks the area's live jobs deleted and posts one "OEOFF_BUTTON" for each.
    void dropOfflineJobs(int64_t folderType, std::string_view ukPrefix);

    MutedDefaultsWriter defaults_;
    std::function<void()> markActivation_;
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv
