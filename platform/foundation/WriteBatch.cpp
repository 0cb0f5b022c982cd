#include "platform/foundation/WriteBatch.h"

#include "platform/foundation/FileSystemObserver.h"
#include "platform/foundation/FileUtil.h"

#include <utility>

namespace pf {

WriteBatch::WriteBatch(std::string root) : root_(std::move(root)) {}

void WriteBatch::addData(const std::string& path) {
    data_.push_back(path);
    if (const auto observer = FileUtil::observer()) observer->batched(path);
}

void WriteBatch::addRecord(const std::string& path, Bytes content) { records_[path] = std::move(content); }

namespace {

// Up to this many files are synced one by one with their folders: a sync of the whole file
// system writes out everything pending on it, other programs' files included, and took
// 0.01–0.5 s where a small file's own sync took a few milliseconds.
constexpr size_t kMostFilesSyncedOneByOne = 2;

}  // namespace

bool WriteBatch::sync(const std::vector<std::string>& files) {
    if (files.empty()) return true;
    if (files.size() > kMostFilesSyncedOneByOne && FileUtil::syncFileSystem(root_)) return true;
    bool synced = true;
    std::set<std::string> folders;
    for (const std::string& file : files) {
        synced = FileUtil::syncFile(file) && synced;
        folders.insert(FileUtil::parentFolder(file));
    }
    for (const std::string& folder : folders) synced = FileUtil::syncFolder(folder) && synced;
    return synced;
}

bool WriteBatch::syncDataThenWriteRecords(std::vector<std::string>& written) {
    std::vector<std::string> covered = std::exchange(data_, {});
    covered.insert(covered.end(), unsynced_.begin(), unsynced_.end());
    std::map<std::string, Bytes> records = std::exchange(records_, {});
    // A record whose data could not be made durable is not written: it would claim too much.
    if (!sync(covered)) return false;
    unsynced_.clear();
    bool done = true;
    for (auto& [path, content] : records) {
        if (FileUtil::writeCrashSafe(path, content)) {
            written.push_back(path);
        } else {
            done = false;
        }
    }
    return done;
}

bool WriteBatch::commit() {
    std::vector<std::string> written;
    const bool done = syncDataThenWriteRecords(written);
    return sync(written) && done;
}

bool WriteBatch::commitCarryingRecords() {
    std::vector<std::string> written;
    const bool done = syncDataThenWriteRecords(written);
    unsynced_.insert(unsynced_.end(), written.begin(), written.end());
    return done;
}

}  // namespace pf
