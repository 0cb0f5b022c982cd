/*
 * Keeps the flags set for each folder name and lays them over a caller's copy of the folder
 * configuration, under one lock.
 */
#include "server/ShareFolderFlags.h"

#include "server/ServerConfig.h"

namespace qvserver {

void ShareFolderFlags::set(const std::string& name, std::optional<int> offlineflg, std::optional<int> expiretime) {
    std::lock_guard lock(mutex_);
    // Creates an empty entry for a new name, so setting one flag leaves the other at its
    // configured value.
    Flags& flags = flags_[name];
    if (offlineflg) flags.offlineflg = offlineflg;
    if (expiretime) flags.expiretime = expiretime;
}

void ShareFolderFlags::apply(ShareFolderConfig& folder) const {
    std::lock_guard lock(mutex_);
    const auto found = flags_.find(folder.name);
    if (found == flags_.end()) return;
    if (found->second.offlineflg) folder.offlineflg = *found->second.offlineflg;
    if (found->second.expiretime) folder.expiretime = *found->second.expiretime;
}

}  // namespace qvserver
