#pragma once
// The download history: CmdCache entries in order of use (a renewed or new entry goes to
// the end), looked up by the exact server path. It has no expiry and no size limit; an
// entry lives until it is removed together with its files.
//
// Thread rules: callers take lock() (recursive) around every use, one short section at a
// time, never across a transfer. archiveTo/unarchiveFrom take it themselves; the batch
// queue's lock, when also held, is always taken first.

#include "CloudServiceSDK/CloudService/CmdCache.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

class HistoryBuffer {
public:
    using Entries = std::vector<std::shared_ptr<CmdCache>>;

    std::recursive_mutex& lock() const { return lock_; }

    // Clears the history (entries and their files), then appends the entries archived
    // under "Data" of the decoded file root (nothing more when the root holds no list).
    void unarchiveFrom(const pf::Value* archivedList);
    // The entries as an archivable list (the value stored under "Data").
    pf::Value archiveTo() const;

    // The first entry whose url equals the path; nullptr for an empty path.
    std::shared_ptr<CmdCache> searchByRemoteFileName(const std::string& remoteFileName) const;
    void addCmdCache(const std::shared_ptr<CmdCache>& entry);
    // Removes every occurrence of that entry object.
    void removeCmdCache(const std::shared_ptr<CmdCache>& entry);
    // Deletes the entry's command file and moved file (errors ignored), then removes it.
    void removeCmdCacheAndAttachedFiles(const std::shared_ptr<CmdCache>& entry);
    void removeObjectsInArray(const Entries& entries);
    // Moves the given entry to the end; the size is not consulted and nothing is evicted.
    void clearBufferSize(uint64_t size, const std::shared_ptr<CmdCache>& renewCmdCache);
    void clearAllBuffer();

    Entries cmdCacheArray() const;
    void setCmdCacheArray(Entries entries);

private:
    mutable std::recursive_mutex lock_;
    Entries entries_;
};

}  // namespace qv
