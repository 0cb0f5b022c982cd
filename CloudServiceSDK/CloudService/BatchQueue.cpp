#include "CloudServiceSDK/CloudService/BatchQueue.h"

#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

namespace qv {

namespace {

// The writer rests this many times as long as its last write took (at most a quarter of a
// core for the rewrites), and never longer than the bound.
constexpr int kWriterRestFactor = 3;
constexpr std::chrono::milliseconds kWriterLongestRest{500};

}  // namespace

struct BatchQueue::Snapshot {
    uint64_t seq = 0;
    std::vector<Entry> entries;
    pf::Value history;
};

BatchQueue::BatchQueue(std::shared_ptr<HistoryBuffer> history)
    : history_(std::move(history)),
      commandDataFilePath_(Path::fullPathOfTempFile("command.data", Path::keepCategory("command"))),
      cacheDataFilePath_(Path::fullPathOfTempFile("cache.data", "cmd_cache")),
      commandFolder_(pf::FileUtil::parentFolder(CloudServiceCommand::newFilePath(true))),
      movedFolder_(pf::FileUtil::parentFolder(Path::randomFileNameBasedOn("file"))) {
    writer_.start([this](std::stop_token stop) { writerLoop(stop); });
}

BatchQueue::~BatchQueue() {
    {
        std::lock_guard guard(writerLock_);
        stopping_ = true;
    }
    writerWake_.notify_all();
    writer_.join();
}

// ---- changes

bool BatchQueue::addCommand(CloudServiceCommand& command) {
    std::lock_guard guard(batchLock_);
    // The command file holds its own path: named first, written once.
    const std::string file = CloudServiceCommand::newFilePath(true);
    if (file.empty()) return false;
    std::string previous = std::exchange(command.localpath, file);
    // Its folder is synced by the next write of the queue file, before that names it.
    if (!command.write2FileLocalPath(pf::FileUtil::FolderSync::byCaller)) {
        Path::deleteFile(file);
        command.localpath = std::move(previous);
        return false;
    }
    auto entry = std::make_shared<TaskInfo>();
    entry->fileName = file;
    const auto& input = command.inputParameter;
    if (input) entry->displayName = input->displayName;
    if (input && !input->localFileName.empty()) {
        entry->filesize = Path::sizeOfFile(input->realLocalFileName(), nullptr);
    } else {
        entry->filesize = input && input->memoryData ? input->memoryData->size() : 0;
    }
    command.task = entry;
    entries_.push_back(std::move(entry));
    noteChange();
    return true;
}

bool BatchQueue::addCommandMovingFile(CloudServiceCommand& command, const std::string& sourcePath) {
    std::lock_guard guard(batchLock_);
    const std::string moved = Path::randomFileNameBasedOn(sourcePath);
    if (moved.empty() || !Path::move(sourcePath, moved)) return false;
    if (!command.inputParameter) command.inputParameter = std::make_shared<CommandParameter>();
    command.inputParameter->localFileName = moved;
    if (addCommand(command)) return true;
    (void)Path::move(moved, sourcePath);
    return false;
}

std::shared_ptr<CloudServiceCommand> BatchQueue::popCommand(bool& done) {
    std::lock_guard guard(batchLock_);
    done = true;
    if (entries_.empty()) return nullptr;
    const Entry head = entries_.front();
    auto command = CloudServiceCommand::read2Cmd(head->realFileName());
    if (command) {
        command->task = head;
        return command;
    }
    dropUnreadableHeadLocked();
    done = false;
    return nullptr;
}

void BatchQueue::dropUnreadableHeadLocked() {
    Path::deleteFile(entries_.front()->realFileName());
    std::set<std::string> kept;
    for (size_t i = 1; i < entries_.size(); ++i) {
        const auto command = CloudServiceCommand::read2Cmd(entries_[i]->realFileName());
        if (command && command->inputParameter && !command->inputParameter->localFileName.empty()) {
            kept.insert(command->inputParameter->realLocalFileName());
        }
    }
    Path::deleteMovedFilesNotIn(kept);
    entries_.pop_front();
    noteChange();
}

void BatchQueue::delCommand() {
    std::lock_guard guard(batchLock_);
    if (entries_.empty()) return;
    Path::deleteFile(entries_.front()->realFileName());
    entries_.pop_front();
    noteChange();
}

bool BatchQueue::removeEntry(const Entry& entry) {
    std::lock_guard guard(batchLock_);
    // The worker's entry is nearly always the head.
    const auto found = !entries_.empty() && entries_.front() == entry ? entries_.begin()
                                                                       : std::find(entries_.begin(), entries_.end(), entry);
    if (!entry || found == entries_.end()) return false;
    Path::deleteFile(entry->realFileName());
    entries_.erase(found);
    noteChange();
    return true;
}

bool BatchQueue::moveToTail(CloudServiceCommand& command) {
    std::lock_guard guard(batchLock_);
    if (!removeEntry(command.task)) return false;
    return addCommand(command);
}

void BatchQueue::cancelCommand(const Entry& entry) {
    std::lock_guard guard(batchLock_);
    if (!entry) {
        entries_.clear();
        noteChange();
        return;
    }
    const auto found = std::find(entries_.begin(), entries_.end(), entry);
    if (found == entries_.end()) return;
    entries_.erase(found);
    if (const auto command = CloudServiceCommand::read2Cmd(entry->realFileName())) {
        if (command->inputParameter && !command->inputParameter->localFileName.empty()) {
            Path::deleteFile(command->inputParameter->realLocalFileName());
        }
    }
    Path::deleteFile(entry->realFileName());
    noteChange();
}

int64_t BatchQueue::getBatchCount() const {
    std::lock_guard guard(batchLock_);
    return static_cast<int64_t>(entries_.size());
}

std::vector<BatchQueue::Entry> BatchQueue::batchQueue() const {
    std::lock_guard guard(batchLock_);
    return {entries_.begin(), entries_.end()};
}

// ---- files

void BatchQueue::readBatchQueueAndCommandHistory() {
    std::lock_guard guard(batchLock_);
    if (pf::FileUtil::exists(commandDataFilePath_)) {
        entries_.clear();
        const auto root = CloudArchive::readFile(commandDataFilePath_);
        const auto* list = root ? root->asArray() : nullptr;
        for (const auto& archived : list ? *list : pf::Value::Array()) {
            if (auto entry = TaskInfo::initWithCoder(archived)) entries_.push_back(std::move(entry));
        }
    }
    if (pf::FileUtil::exists(cacheDataFilePath_)) {
        const auto root = CloudArchive::readFile(cacheDataFilePath_);
        history_->unarchiveFrom(root ? &*root : nullptr);
    }
}

void BatchQueue::writeBatchQueueAndCommandHistory() {
    std::lock_guard guard(batchLock_);
    writeSnapshot(snapshotLocked());
}

void BatchQueue::flush() {
    std::unique_lock guard(writerLock_);
    const uint64_t wanted = changeSeq_;
    ++flushesWaiting_;
    writerWake_.notify_one();
    written_.wait(guard, [&] { return writtenSeq_ >= wanted; });
    --flushesWaiting_;
}

void BatchQueue::noteChange() {
    {
        std::lock_guard guard(writerLock_);
        ++changeSeq_;
    }
    writerWake_.notify_one();
}

BatchQueue::Snapshot BatchQueue::snapshotLocked() const {
    Snapshot snapshot;
    {
        std::lock_guard guard(writerLock_);
        snapshot.seq = changeSeq_;
    }
    snapshot.entries.assign(entries_.begin(), entries_.end());
    snapshot.history = history_->archiveTo();
    return snapshot;
}

void BatchQueue::writeSnapshot(const Snapshot& snapshot) {
    std::lock_guard fileGuard(fileLock_);
    {
        std::lock_guard guard(writerLock_);
        if (snapshot.seq < writtenSeq_) return;  // a newer state is already on disk
    }
    pf::Value::Array list;
    list.reserve(snapshot.entries.size());
    for (const auto& entry : snapshot.entries) list.push_back(entry->archived());
    // The command files and moved files named in the list are on disk before the list.
    pf::FileUtil::syncFolder(commandFolder_);
    pf::FileUtil::syncFolder(movedFolder_);
    // Failures are ignored: the queue in memory stands and goes out with the next change.
    if (historyOnDisk_ != snapshot.history && CloudArchive::writeFile(cacheDataFilePath_, snapshot.history)) {
        historyOnDisk_ = snapshot.history;
    }
    (void)CloudArchive::writeFile(commandDataFilePath_, pf::Value(std::move(list)));
    {
        std::lock_guard guard(writerLock_);
        writtenSeq_ = std::max(writtenSeq_, snapshot.seq);
    }
    written_.notify_all();
}

void BatchQueue::writerLoop(const std::stop_token& /*stop*/) {
    for (;;) {
        {
            std::unique_lock guard(writerLock_);
            writerWake_.wait(guard, [&] { return stopping_ || changeSeq_ > writtenSeq_; });
            if (changeSeq_ <= writtenSeq_) return;  // stopping with nothing pending
        }
        const auto started = std::chrono::steady_clock::now();
        Snapshot snapshot;
        {
            std::lock_guard guard(batchLock_);
            snapshot = snapshotLocked();
        }
        writeSnapshot(snapshot);
        // Pacing of work, not a delay of the product's: real time, cut short by a flush.
        const auto rest = std::min<std::chrono::steady_clock::duration>(
            (std::chrono::steady_clock::now() - started) * kWriterRestFactor, kWriterLongestRest);
        std::unique_lock guard(writerLock_);
        writerWake_.wait_for(guard, rest, [&] { return stopping_ || flushesWaiting_ > 0; });
    }
}

}  // namespace qv
