/*
 * Holds shared command entries in one vector guarded by a recursive mutex. Methods lock for
 * themselves and call one another while holding it, from clearing everything down to removing one
 * entry, so the mutex has to stay recursive. Removal with files deletes from disk first and drops
 * the list entry second.
 */
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"

#include "CloudServiceSDK/CloudService/Path.h"

#include <algorithm>

namespace qv {

void HistoryBuffer::unarchiveFrom(const pf::Value* archivedList) {
    std::lock_guard guard(lock_);
    // The old entries and their files go even when the archive turns out to be null or no list.
    clearAllBuffer();
    const auto* list = archivedList ? archivedList->asArray() : nullptr;
    if (!list) return;
    for (const auto& archived : *list) {
        // An item that yields no entry is skipped, because archiveTo and the search dereference
        // entries without a null check.
        if (auto entry = CmdCache::initWithCoder(archived)) entries_.push_back(std::move(entry));
    }
}

pf::Value HistoryBuffer::archiveTo() const {
    std::lock_guard guard(lock_);
    pf::Value::Array list;
    list.reserve(entries_.size());
    for (const auto& entry : entries_) list.push_back(entry->archived());
    return pf::Value(std::move(list));
}

std::shared_ptr<CmdCache> HistoryBuffer::searchByRemoteFileName(const std::string& remoteFileName) const {
    if (remoteFileName.empty()) return nullptr;
    std::lock_guard guard(lock_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto& entry) { return entry->url == remoteFileName; });
    return found == entries_.end() ? nullptr : *found;
}

void HistoryBuffer::addCmdCache(const std::shared_ptr<CmdCache>& entry) {
    if (!entry) return;
    std::lock_guard guard(lock_);
    entries_.push_back(entry);
}

void HistoryBuffer::removeCmdCache(const std::shared_ptr<CmdCache>& entry) {
    std::lock_guard guard(lock_);
    std::erase(entries_, entry);
}

void HistoryBuffer::removeCmdCacheAndAttachedFiles(const std::shared_ptr<CmdCache>& entry) {
    if (!entry) return;
    Path::deleteFile(entry->fileName);
    if (!entry->attachFileName.empty()) Path::deleteFile(entry->attachFileName);
    removeCmdCache(entry);
}

void HistoryBuffer::removeObjectsInArray(const Entries& entries) {
    std::lock_guard guard(lock_);
    // Each pass erases from entries_, so the argument must not be entries_ itself.
    for (const auto& entry : entries) removeCmdCacheAndAttachedFiles(entry);
}

void HistoryBuffer::clearBufferSize(uint64_t /*size*/, const std::shared_ptr<CmdCache>& renewCmdCache) {
    if (!renewCmdCache) return;
    std::lock_guard guard(lock_);
    // Removing before appending keeps the entry from standing twice; one not yet listed is simply
    // appended.
    removeCmdCache(renewCmdCache);
    entries_.push_back(renewCmdCache);
}

void HistoryBuffer::clearAllBuffer() {
    std::lock_guard guard(lock_);
    // The copy is what gets walked while entries_ shrinks; walking entries_ itself would use
    // invalidated iterators.
    removeObjectsInArray(Entries(entries_));
}

HistoryBuffer::Entries HistoryBuffer::cmdCacheArray() const {
    std::lock_guard guard(lock_);
    return entries_;
}

void HistoryBuffer::setCmdCacheArray(Entries entries) {
    std::lock_guard guard(lock_);
    entries_ = std::move(entries);
}

}  // namespace qv
