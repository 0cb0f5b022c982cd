#pragma once
// Many writes made durable together (the "batched" kind of the write policy): a long job
// writes its data crash-safe as it goes and hands each piece to the batch with the records
// that name it; one commit makes them durable in the only safe order:
//
//   data (written crash-safe or renamed into place) ─► commit: one sync of the file system
//   holding the batch (every file and folder of it) ─► the records written ─► one more sync
//
// so that a record never claims data a power cut could still take. A long job's batches may
// share that second sync instead (commitCarryingRecords): each batch's one sync covers its data
// and the records the batch before it wrote, and a last commit() at the job's end leaves
// nothing unsynced; the records are then durable one batch later, never ahead of their data.
// A record added twice for the same path is written once, with its last content. One or two
// files (a batch of one copy, its record and the job's list) are synced with their folders
// rather than the whole file system, whose sync would also write out whatever else is pending
// there; and when the file system cannot be synced as a whole, every file, then every folder,
// is synced one by one.
//
// Threads: one owner at a time (the job's thread); not shared.

#include "platform/foundation/Types.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pf {

class WriteBatch {
public:
    // `root`: a folder on the file system that holds every path of the batch.
    explicit WriteBatch(std::string root);

    // A file already in place (written crash-safe or renamed there by another call) that the
    // commit makes durable.
    void addData(const std::string& path);
    // A record naming data of this batch, written at the commit once that data is on disk.
    void addRecord(const std::string& path, Bytes content);

    // Data files (and records) waiting for the commit.
    size_t pendingData() const { return data_.size(); }
    size_t pendingRecords() const { return records_.size(); }
    // Nothing waits: no data, no record, no record written but not yet synced.
    bool empty() const { return data_.empty() && records_.empty() && unsynced_.empty(); }

    // Syncs the data (and the records an earlier commitCarryingRecords wrote), writes the
    // records, syncs them; the batch is empty afterwards. False when a record could not be
    // written or a sync failed (what was written stays, crash-safe).
    bool commit();
    // One sync for the data and the records the last call wrote, then this batch's records
    // written, to be synced by the next commit of either kind. False as commit().
    bool commitCarryingRecords();

private:
    bool sync(const std::vector<std::string>& files);
    // The data and the unsynced records synced, then the records written; the paths written.
    bool syncDataThenWriteRecords(std::vector<std::string>& written);

    std::string root_;
    std::vector<std::string> data_;
    std::map<std::string, Bytes> records_;
    std::vector<std::string> unsynced_;  // records written by the last commitCarryingRecords
};

}  // namespace pf
