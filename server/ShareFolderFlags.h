#pragma once
// The Share Folder offline flags a test changes while the emulator runs
// (PUT /__control/share-folders/<name> {"offlineflg", "expiretime"}): they replace the
// configured values of the folder of that name in every company.
//
// Threads: guarded by one mutex; read by the storage handlers, written by the control API.

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qvserver {

struct ShareFolderConfig;

class ShareFolderFlags {
public:
    // A value left out (nullopt) stays as it was.
    void set(const std::string& name, std::optional<int> offlineflg, std::optional<int> expiretime);
    // The folder's configuration with the values set for its name.
    void apply(ShareFolderConfig& folder) const;

private:
    struct Flags {
        std::optional<int> offlineflg;
        std::optional<int> expiretime;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Flags> flags_;
};

}  // namespace qvserver
