#pragma once
// The download of one job's folder into the offline store, on the engine's polling thread:
//
//   start ─► checks (network, 1024 MB free) ─► folder listed ─► status 2: walk the tree,
//   storing every listing ─► merge into the job's map, stale copies deleted ─► status 3: one
//   file at a time (free space looked at once per folder) ─► status 1
//
// Durability: each copy is renamed into place whole (crash-safe); its record (".cmd") and the
// job strings with the counters go to a WriteBatch, committed every kBatchFiles files, every
// kBatchSeconds, at the end of each folder and when the job stops: the copies are synced first,
// then the records naming them are written. One sync a batch: it covers the batch's copies and
// the records the batch before wrote; the job's stop syncs its records too. A kill loses at
// most the last batch, a power cut the last two, whose copies have no durable record yet and
// come down again.
//   stops: switched off (after the current file), low space, a failing file (status 3
//   stays), a failing walk (status 0), the engine stopping
//
// A file is fetched again unless the previous listing had it with the same full path and
// stamp and its copy is in the map. Records under ".Trash." and confidential-distribution
// folders never come down; a file key whose local path the offline store refuses is skipped
// and logged; the walk keeps the folders it has seen and stops at a depth of 64.
//
// Threads: the polling thread; the job's map and lists change under the engine's jobLock,
// never held across a request; the switch-off flag is read after every file.

#include "platform/foundation/WriteBatch.h"
#include "platform/time/Clock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace qv {

class JobObject;
class OffLineEngineThread;
struct OfflineEventObject;

class OfflineFolderDownload {
public:
    static constexpr float kMinFreeMegabytes = 1024.0F;
    static constexpr int kMaxDepth = 64;
    // The progress is made durable every this many files, every this many seconds, at the end
    // of each folder and when the job stops.
    static constexpr size_t kBatchFiles = 64;
    static constexpr double kBatchSeconds = 1.0;

    explicit OfflineFolderDownload(OffLineEngineThread& owner) : owner_(owner) {}

    void run(const std::shared_ptr<JobObject>& job, const OfflineEventObject& event);
    // Sets isOfflineDownloading; on also stops a running update check and waits for it.
    void changeIsOfflineDownloading(bool on);
    // Deletes the copies below the store's "FILE" and "SHAREFILE" that no switched-on job lists.
    void clearALLGoMiDataBeforeDownload();
    // The listing's records a walk takes, typed: those under ".Trash." and the
    // confidential-distribution folders are taken out of the command too.
    static std::vector<std::shared_ptr<class fileInformation>> walkRecords(const std::shared_ptr<class CloudServiceCommand>& listing);
    // Takes the records no walk takes (null ones, ".Trash.", confidential distribution) out of
    // the listing; the rest stay in the server's order, untyped.
    static void dropHiddenRecords(class CloudServiceCommand& listing);
    // The object keys of a map's keys: a file is known to the map when its own object key is
    // among them. Made once per walk (thousands of files each looked up).
    static std::unordered_set<std::string> objectKeysOf(
        const std::map<std::string, std::shared_ptr<class CloudServiceCommand>>& map);
    // Whether one of the map's keys has the file's own object key, as objectKeysOf's set would
    // answer, looked up in the map itself (the keys beginning with it lie together).
    static bool isKnownTo(const std::map<std::string, std::shared_ptr<class CloudServiceCommand>>& map,
                          const std::string& uk);

private:
    struct Walk {
        JobObject& job;
        std::set<std::string> seen;
        std::unordered_set<std::string> downloaded;  // object keys of the job's map before the walk
    };
    int64_t getElementFromPathForDownload(const std::string& folder, Walk& walk, int depth);
    // The files of a job's download not yet made durable, with the records naming them.
    struct Progress {
        explicit Progress(const std::string& store) : batch(store) {}
        pf::WriteBatch batch;
        std::optional<std::string> folder;  // the server folder of the files being downloaded
        double committedAt = pf::Clock::currentTime();
    };
    int64_t walkAgainWhileLocked(const std::string& folder, JobObject& job);
    void resetWalk(JobObject& job);
    bool downloadFiles(const std::shared_ptr<JobObject>& job, Progress& progress);
    int64_t startDownFile(const std::shared_ptr<class fileInformation>& file, JobObject& job, pf::WriteBatch& batch);
    // The copies downloaded so far made durable, then their records and the job strings
    // written, made durable by the next commit (`last`: at once).
    void commit(Progress& progress, bool last = false);
    void commitWhenDue(Progress& progress);
    static std::string storeFolder();
    void stopWith(const std::shared_ptr<JobObject>& job, const std::string& reason);
    void validListAddData(const std::string& folder, std::vector<std::string>& valid, std::set<std::string>& seen,
                          int depth);

    OffLineEngineThread& owner_;
};

}  // namespace qv
