#pragma once
// The persisted batch queue: one TaskInfo per queued command, head first, each standing for
// a batch command file of its own, saved with the download history to "command.data" and
// "cache.data".
//
// Guarantees:
//  - Every change happens under the batch lock (recursive). While saving, the batch lock is
//    taken before the history's own lock.
//  - A change costs the caller O(1) file work (its command file, whose folder the next queue
//    file write syncs together with the moved files' folder), whatever the queue's
//    length: the queue file is rewritten whole (its format is fixed) by a background writer
//    that folds every change made meanwhile into its next write, and rests after each write
//    for a few times as long as it took, so that the rewrites of a long queue take a bounded
//    share of a core. flush() ends the rest and waits until the file holds every change made
//    before the call; writeBatchQueueAndCommandHistory() writes at once. "cache.data" is
//    written only when the history changed.
//  - The orphan sweep (when an unreadable head is dropped) deletes the moved upload files
//    no entry refers to. A file moved into the queue with addCommandMovingFile() is moved
//    and queued under the batch lock, so the sweep never sees it half way.

#include "CloudServiceSDK/CloudService/TaskInfo.h"
#include "platform/foundation/Value.h"
#include "platform/time/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class CloudServiceCommand;
class HistoryBuffer;

class BatchQueue {
public:
    using Entry = std::shared_ptr<TaskInfo>;

    explicit BatchQueue(std::shared_ptr<HistoryBuffer> history);
    ~BatchQueue();  // writes what is pending
    BatchQueue(const BatchQueue&) = delete;
    BatchQueue& operator=(const BatchQueue&) = delete;

    std::recursive_mutex& batchLock() const { return batchLock_; }
    const std::string& commandDataFilePath() const { return commandDataFilePath_; }
    const std::string& cacheDataFilePath() const { return cacheDataFilePath_; }

    // Archives the command to a new batch command file and appends its entry (the command's
    // localpath and task name them). False, and nothing queued, when the file could not be
    // written.
    [[nodiscard]] bool addCommand(CloudServiceCommand& command);
    // Moves the local file into the queue's folder and queues the command for it, under the
    // batch lock. False when the move or the queueing failed (the file is then left where it
    // was, or moved back).
    [[nodiscard]] bool addCommandMovingFile(CloudServiceCommand& command, const std::string& sourcePath);
    // The head's command (its task set to the head entry), done true; nothing and done true
    // for an empty queue; nothing and done false after dropping an unreadable head.
    std::shared_ptr<CloudServiceCommand> popCommand(bool& done);
    // Removes the head and deletes its command file.
    void delCommand();
    // Removes the entry and deletes its command file; false when it is no longer queued.
    bool removeEntry(const Entry& entry);
    // The command's entry goes to the tail as a new entry with a new command file; nothing
    // when the entry is no longer queued (cancelled while the command ran).
    bool moveToTail(CloudServiceCommand& command);
    // With an entry: removes it, deletes its upload file and its command file. Without: removes
    // every entry and leaves all files in place.
    void cancelCommand(const Entry& entry);
    int64_t getBatchCount() const;
    // The entries, head first (a copy of the list).
    std::vector<Entry> batchQueue() const;

    // Reads the queue and the history back from their files (a missing file changes nothing;
    // a file without a list gives an empty queue).
    void readBatchQueueAndCommandHistory();
    // Writes both files now.
    void writeBatchQueueAndCommandHistory();
    void flush();

private:
    struct Snapshot;
    void noteChange();
    Snapshot snapshotLocked() const;
    void writeSnapshot(const Snapshot& snapshot);
    void dropUnreadableHeadLocked();
    void writerLoop(const std::stop_token& stop);

    std::shared_ptr<HistoryBuffer> history_;
    std::string commandDataFilePath_;
    std::string cacheDataFilePath_;
    std::string commandFolder_;  // where the command files are
    std::string movedFolder_;    // where the files moved into the queue are

    mutable std::recursive_mutex batchLock_;
    std::deque<Entry> entries_;

    // The background writer: changeSeq_ counts changes, writtenSeq_ the last one on disk.
    mutable std::mutex writerLock_;
    std::mutex fileLock_;  // one writer of the two files at a time
    std::condition_variable writerWake_;
    std::condition_variable written_;
    uint64_t changeSeq_ = 0;
    uint64_t writtenSeq_ = 0;
    bool stopping_ = false;
    int flushesWaiting_ = 0;
    std::optional<pf::Value> historyOnDisk_;  // guarded by fileLock_
    pf::Thread writer_{"batch-writer"};
};

}  // namespace qv
