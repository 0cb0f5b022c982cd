/*
 * Fetches thumbnails for the picture rows of a list along two paths. Server rows wait in a locked
 * deque that one worker thread empties, checking before each request how busy the data hub is;
 * offline rows go to a serial dispatch queue and come back to the main thread. The running flag
 * and the deque change together under the lock when a row is added and when the worker finds
 * nothing left, which decides whether a new worker is needed. The owner calls shutdown when it is
 * done.
 */
#include "browser/ThumbnailDownloadQueue.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "platform/graphics/Image.h"
#include "platform/time/ChangeSignal.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>

namespace qv {

std::shared_ptr<ThumbnailDownloadQueue> ThumbnailDownloadQueue::create() {
    return std::shared_ptr<ThumbnailDownloadQueue>(new ThumbnailDownloadQueue());
}

// The worker's lambda holds a shared reference while it runs, so this is not reached in the middle
// of a drain; an owner that wants an early end calls shutdown.
ThumbnailDownloadQueue::~ThumbnailDownloadQueue() { worker_.requestStop(); }

void ThumbnailDownloadQueue::startDownloadThumbnail(const Rows& rows, OfflineThumbnailArrived offlineArrived) {
    std::shared_ptr<pf::DispatchQueue> offlineQueue;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (!row || row->fileExt != FileKindIcons::kKindPicture || row->isStartDownloadThumbnail) continue;
        const auto index = static_cast<int64_t>(i);
        if (row->isOffLineMode) {
            // Created at the first offline row, so a list without one makes no queue, and shared
            // by the rest of this call so that their reads follow one another.
            if (!offlineQueue) offlineQueue = pf::DispatchQueue::createSerial(std::string(kOfflineQueueLabel));
            queueOfflineThumbnail(offlineQueue, row, index, offlineArrived);
        } else {
            // Set before the row is queued, because reorderForPage and pendingIndexes read it from
            // the pending rows.
            row->indexThumnail = index;
            addFileInfoToThumbnailDownloadManager(row);
        }
        row->isStartDownloadThumbnail = true;
    }
}

void ThumbnailDownloadQueue::addFileInfoToThumbnailDownloadManager(std::shared_ptr<fileInformation> row) {
    if (!row) return;
    bool startWorker = false;
    {
        std::lock_guard hold(lock_);
        pending_.push_back(std::move(row));
        // exchange returns the old flag, so of several adds just the one that finds no worker
        // running starts one.
        startWorker = !running_.exchange(true);
    }
    if (!startWorker) return;
    // A worker that found the queue empty may still be on its way out.
    worker_.join();
    (void)worker_.start([self = shared_from_this()](std::stop_token stop) { self->runWorker(stop); });
}

// Dropped rows keep their isStartDownloadThumbnail mark, so startDownloadThumbnail skips the same
// row objects if they are passed again.
void ThumbnailDownloadQueue::removeALLThumbnailManagerArray() {
    std::lock_guard hold(lock_);
    pending_.clear();
}

// Page 1 starts at index 24, so pending rows 3, 30, 24, 50 become 24, 30, 50, 3. Earlier rows are
// put last, not dropped.
void ThumbnailDownloadQueue::reorderForPage(int64_t page) {
    const int64_t first = page * kRowsPerPage;
    std::lock_guard hold(lock_);
    std::stable_sort(pending_.begin(), pending_.end(), [first](const auto& a, const auto& b) {
        const bool aAhead = a->indexThumnail >= first;
        const bool bAhead = b->indexThumnail >= first;
        if (aAhead != bAhead) return aAhead;
        return a->indexThumnail < b->indexThumnail;
    });
}

std::vector<int64_t> ThumbnailDownloadQueue::pendingIndexes() const {
    std::lock_guard hold(lock_);
    std::vector<int64_t> indexes;
    indexes.reserve(pending_.size());
    for (const auto& row : pending_) indexes.push_back(row->indexThumnail);
    return indexes;
}

void ThumbnailDownloadQueue::waitForWorkerEnd() { worker_.join(); }

// The queue is emptied before the stop, so a worker between two checks finds no further row to
// request.
void ThumbnailDownloadQueue::shutdown() {
    removeALLThumbnailManagerArray();
    worker_.stop();
}

// Each turn makes one decision: end, wait for the hub, or request one row. The hub is asked again
// before each row, and a wait goes back to the loop's head, so a stop or an emptied queue is
// noticed before anything is sent.
void ThumbnailDownloadQueue::runWorker(const std::stop_token& stop) {
    while (!stop.stop_requested() && !finishWhenEmpty()) {
        if (const auto busy = busyHubSignal()) {
            (void)busy->signal->waitForChange(busy->seen, kBusyWaitSeconds, stop);
            continue;
        }
        // The main thread may empty the queue after finishWhenEmpty saw a row, so takeFirst can
        // return null.
        if (const auto row = takeFirst()) requestServerThumbnail(*row);
    }
    running_.store(false);
}

// The hub is held only while it is asked, never through the worker's sleep: a hub let go
// meanwhile (a sign-out) goes where its owner lets it go, not later on this thread, where its
// end would wait for commands that the sleeping worker's clock has to move. The sleep holds
// the hub's count of commands that left, read before the hub was asked.
std::optional<ThumbnailDownloadQueue::BusyHub> ThumbnailDownloadQueue::busyHubSignal() {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub) return std::nullopt;
    BusyHub busy{hub->toDoLeft(), 0};
    busy.seen = busy.signal->generation();
    if (hub->toDoCount() < kMaxCommandsInFlight) return std::nullopt;
    return busy;
}

std::shared_ptr<fileInformation> ThumbnailDownloadQueue::takeFirst() {
    std::lock_guard hold(lock_);
    if (pending_.empty()) return nullptr;
    auto row = std::move(pending_.front());
    pending_.pop_front();
    return row;
}

// Decided under the lock, so that a row added meanwhile either is seen here or starts a
// new worker.
bool ThumbnailDownloadQueue::finishWhenEmpty() {
    std::lock_guard hold(lock_);
    if (!pending_.empty()) return false;
    running_.store(false);
    return true;
}

void ThumbnailDownloadQueue::requestServerThumbnail(const fileInformation& row) {
    (void)StorageServiceLogic::downloadThumbnailImage(fileInformation::textOf(row.uk), kThumbnailSide, row.timestamp,
                                                      row.isOffLineMode, true, row.isBriefCaseFile);
}

void ThumbnailDownloadQueue::queueOfflineThumbnail(const std::shared_ptr<pf::DispatchQueue>& serialQueue,
                                                   std::shared_ptr<fileInformation> row, int64_t index,
                                                   const OfflineThumbnailArrived& offlineArrived) {
    // Copied on the calling thread, so the background task reads no field of the row; the row
    // itself is touched again only in the main-queue block.
    const std::string key = fileInformation::textOf(row->uk);
    const bool briefCase = row->isBriefCaseFile;
    const auto timestamp = row->timestamp;
    // The pause comes before each read, so five offline rows take at least a second. A failed read
    // ends its own block and the next row still follows.
    serialQueue->async([row = std::move(row), key, briefCase, timestamp, index, offlineArrived] {
        (void)pf::Clock::sleepFor(kOfflineSpacingSeconds);
        const auto answer = StorageServiceLogic::downloadThumbnailImage(key, kThumbnailSide, timestamp, true, true,
                                                                        briefCase);
        if (!answer || !answer->thumbnailImage) return;
        pf::DispatchQueue::main()->async([row, image = answer->thumbnailImage, index, offlineArrived] {
            row->imgThumnails()[std::string(CalendarDataManager::kThumbnailSizeKey)] = image;
            if (offlineArrived) offlineArrived(index);
        });
    });
}

}  // namespace qv
