#pragma once
// The persisted batch queue: one TaskInfo per queued command, head first, each standing for
// a batch command file of its own, saved with the download history to "command.data" and
// "cache.data".
//
// Guarantees:
//  - Every change happens under the batch lock (recursive). While saving, the batch lock is
//    taken before the history's own lock.
//  - A change costs the caller O(1) file work (an add: its command file, whose folder the
//    next queue file write syncs together with the moved files' folder, and one line of
//    the journal below; a write of a list that only dropped entries syncs neither folder,
//    having no new name to cover), whatever the queue's length: the queue file is rewritten
//    whole (its format is fixed) by a background writer that folds every change made
//    meanwhile into its next write, and rests after each write for a few times as long as it
//    took (a quarter of a second at least, half a second at most), so that the rewrites of a
//    long queue take a bounded share of a core and of the disk's syncs. flush() ends the rest
//    and waits until the file holds every change made before the call;
//    writeBatchQueueAndCommandHistory() writes at once. "cache.data" is
//    written only when the history changed. After finishWriting() (and in the destructor)
//    the writer is gone: each later change, and flush(), writes at once on its own thread.
//  - An add that returned true survives the process being killed at any instant, though
//    the queue file may not name it yet: every add first appends its command file's name
//    to the journal beside the queue file ("command.journal"), and the start-up read takes
//    back, in the order they were added, the journalled commands the queue file does not
//    list, then writes the queue file. Each write of the queue file moves the journal aside
//    ("command.journal.old") when it takes its snapshot and deletes that once the file
//    holding the snapshot is written. A journalled command whose moved file is missing was
//    never queued (killed before the move) or already uploaded: its command file goes.
//  - addCommandMovingFile() writes the command file (naming the file's new place) before it
//    moves the file, so a kill leaves the file either where it was, with no command, or
//    moved, with its command.
//  - The start-up read removes what a killed write left behind ("*.tmp-*" beside the queue,
//    history and command files).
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
#include <string_view>
#include <vector>

namespace qv {

class CloudServiceCommand;
class HistoryBuffer;

class BatchQueue {
public:
    using Entry = std::shared_ptr<TaskInfo>;
    static constexpr std::string_view kJournalFileName = "command.journal";
    static constexpr std::string_view kMovedJournalSuffix = ".old";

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
    // Queues the command for the local file and moves the file into the queue's folder, under
    // the batch lock. False when the queueing or the move failed (the file is then left where
    // it was, and nothing is queued).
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
    // a file without a list gives an empty queue), takes back the journalled commands the
    // queue file does not list (then writes it) and removes the leftovers of killed writes.
    void readBatchQueueAndCommandHistory();
    // Writes both files now.
    void writeBatchQueueAndCommandHistory();
    void flush();
    // Writes what is pending, then ends the background writer and joins it.
    void finishWriting();

private:
    struct Snapshot;
    // Queues a command whose local file (if any) has `filesize` bytes.
    bool addCommandLocked(CloudServiceCommand& command, uint64_t filesize);
    static Entry entryFor(const CloudServiceCommand& command, const std::string& file, uint64_t filesize);
    void noteChange();
    void noteNamesAdded();
    void syncAddedNamesLocked();  // under fileLock_
    Snapshot snapshotLocked();
    void writeSnapshot(const Snapshot& snapshot);
    void dropUnreadableHeadLocked();
    void writerLoop(const std::stop_token& stop);

    // ---- the journal of adds (under the batch lock, but for the moved journal's removal)
    bool journalAdd(const std::string& commandFile);
    void moveJournalAsideLocked(uint64_t seq);
    void dropMovedJournalUpTo(uint64_t seq);
    std::vector<std::string> journalledNames() const;
    void adoptJournalledCommandsLocked();
    void removeLeftoversOfKilledWrites();

    std::shared_ptr<HistoryBuffer> history_;
    std::string commandDataFilePath_;
    std::string cacheDataFilePath_;
    std::string commandFolder_;  // where the command files are
    std::string movedFolder_;    // where the files moved into the queue are
    std::string journalPath_;
    std::string movedJournalPath_;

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
    // Files put in the two folders (under writerLock_); one for what an earlier run left there,
    // so that this run's first write of the list syncs them too.
    uint64_t namesAdded_ = 1;
    uint64_t namesSynced_ = 0;  // of those, how many their folders' last syncs cover (under fileLock_)
    int flushesWaiting_ = 0;
    std::optional<pf::Value> historyOnDisk_;  // guarded by fileLock_
    std::optional<pf::Value> queueOnDisk_;    // guarded by fileLock_
    bool journalHasNames_ = false;            // guarded by batchLock_
    std::mutex movedJournalLock_;             // the moved journal and the snapshot it belongs to
    uint64_t movedJournalSeq_ = 0;            // guarded by movedJournalLock_
    pf::Thread writer_{"batch-writer"};
};

}  // namespace qv
