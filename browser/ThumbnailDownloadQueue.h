#pragma once
// The thumbnail downloads of one folder screen's list. Picture rows of the server go into a
// pending queue that one worker drains: it hands the storage facade one asynchronous
// thumbnail request at a time, only while the data hub has fewer than two asynchronous
// commands in flight, and else sleeps until one of them leaves the hub, at most 1 s on
// pf::Clock. Offline copies are read one after another, 0.2 s apart, on a serial queue of their
// own per call. Finished server thumbnails reach the hub, which hands them to its current
// albumView; offline ones are stored in their row on the main thread and announced to the
// owner's callback.
//
//   idle ──add──▶ running (worker thread "thumbnails")
//   running: queue empty ─▶ idle │ hub busy ─▶ sleep (≤ 1 s) │ else take the first row, request
//
// A row is asked for once: startDownloadThumbnail marks it (isStartDownloadThumbnail). A page
// change puts the rows of that page and the following ones first; a new listing empties the
// queue, and the worker ends when it finds it empty. A request already handed over is not
// withdrawn.
//
// Threads: the owner (a screen) calls everything on the main thread. The pending queue is
// read, counted and changed only under its lock; the running flag is atomic. The worker
// holds this queue, never the screen: a screen that goes away while it runs is safe.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "platform/time/Thread.h"

namespace pf {
class ChangeSignal;
class DispatchQueue;
}  // namespace pf

namespace qv {

class fileInformation;

class ThumbnailDownloadQueue : public std::enable_shared_from_this<ThumbnailDownloadQueue> {
public:
    using Rows = std::vector<std::shared_ptr<fileInformation>>;
    // Main thread: the offline thumbnail of the row at this index of the list is stored.
    using OfflineThumbnailArrived = std::function<void(int64_t index)>;

    static constexpr std::string_view kWorkerName = "thumbnails";
    static constexpr std::string_view kOfflineQueueLabel = "offlineDownloadThumbnailImage";
    static constexpr int64_t kThumbnailSide = 50;
    static constexpr size_t kMaxCommandsInFlight = 2;
    static constexpr double kBusyWaitSeconds = 1.0;
    static constexpr double kOfflineSpacingSeconds = 0.2;
    static constexpr int64_t kRowsPerPage = 24;

    static std::shared_ptr<ThumbnailDownloadQueue> create();
    ~ThumbnailDownloadQueue();
    ThumbnailDownloadQueue(const ThumbnailDownloadQueue&) = delete;
    ThumbnailDownloadQueue& operator=(const ThumbnailDownloadQueue&) = delete;

    // Asks for the thumbnail of every picture row of the list not asked for yet.
    void startDownloadThumbnail(const Rows& rows, OfflineThumbnailArrived offlineArrived);
    // Queues one row for the worker and starts the worker when it is not running.
    void addFileInfoToThumbnailDownloadManager(std::shared_ptr<fileInformation> row);
    // Drops every pending row.
    void removeALLThumbnailManagerArray();
    // Rows listed at or after the page's first row first, then the earlier ones; each group
    // in list order.
    void reorderForPage(int64_t page);

    [[nodiscard]] std::vector<int64_t> pendingIndexes() const;
    [[nodiscard]] bool thumbnailManagerRunning() const { return running_.load(); }
    // Waits for a worker that is ending (it found the queue empty or was stopped).
    void waitForWorkerEnd();
    // Drops the pending rows and stops the worker; the owner's end.
    void shutdown();

private:
    ThumbnailDownloadQueue() = default;

    void runWorker(const std::stop_token& stop);
    // The first pending row, taken out; nothing when the queue is empty.
    // The hub's signal of commands that left and its count, while the hub has kMaxCommandsInFlight
    // commands in flight; nothing when it has fewer or there is no hub.
    struct BusyHub {
        std::shared_ptr<pf::ChangeSignal> signal;
        uint64_t seen = 0;
    };
    static std::optional<BusyHub> busyHubSignal();
    std::shared_ptr<fileInformation> takeFirst();
    bool finishWhenEmpty();
    static void requestServerThumbnail(const fileInformation& row);
    void queueOfflineThumbnail(const std::shared_ptr<pf::DispatchQueue>& serialQueue, std::shared_ptr<fileInformation> row,
                               int64_t index, const OfflineThumbnailArrived& offlineArrived);

    mutable std::mutex lock_;  // guards pending_
    std::deque<std::shared_ptr<fileInformation>> pending_;
    std::atomic<bool> running_{false};
    pf::Thread worker_{std::string(kWorkerName)};
};

}  // namespace qv
