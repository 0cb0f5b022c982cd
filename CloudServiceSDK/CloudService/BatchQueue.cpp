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
// core for the rewrites), at least the shortest rest and never longer than the bound. The
// shortest rest keeps a long queue drained quickly from being written after every upload or
// two: each write is synced, and those syncs held up the uploads' own file work (their files'
// removal waited on the file system's journal).
constexpr int kWriterRestFactor = 3;
constexpr std::chrono::milliseconds kWriterShortestRest{250};
constexpr std::chrono::milliseconds kWriterLongestRest{500};

// What pf::FileUtil's writes name their temporary file: the target's name and this.
constexpr std::string_view kTemporaryMark = ".tmp-";

// The bytes an entry shows for its command: its local file's size, else its data's; nothing
// when the local file cannot be read.
std::optional<uint64_t> uploadSizeOf(const CloudServiceCommand& command) {
    const auto& input = command.inputParameter;
    if (input && !input->localFileName.empty()) {
        pf::Error error;
        const uint64_t size = Path::sizeOfFile(input->realLocalFileName(), &error);
        if (!error.domain.empty()) return std::nullopt;
        return size;
    }
    return input && input->memoryData ? input->memoryData->size() : 0;
}

// A journal line names a command file inside the command folder, nothing else.
bool isCommandFileName(const std::string& name) {
    return name.size() > 4 && name.ends_with(".cmd") && name.find('/') == std::string::npos;
}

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
      movedFolder_(pf::FileUtil::parentFolder(Path::randomFileNameBasedOn("file"))),
      journalPath_(pf::FileUtil::join(pf::FileUtil::parentFolder(commandDataFilePath_), std::string(kJournalFileName))),
      movedJournalPath_(journalPath_ + std::string(kMovedJournalSuffix)) {
    journalHasNames_ = pf::FileUtil::exists(journalPath_);
    writer_.start([this](std::stop_token stop) { writerLoop(stop); });
}

BatchQueue::~BatchQueue() { finishWriting(); }

void BatchQueue::finishWriting() {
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
    return addCommandLocked(command, uploadSizeOf(command).value_or(0));
}

bool BatchQueue::addCommandLocked(CloudServiceCommand& command, uint64_t filesize) {
    // The command file holds its own path: named first, journalled, then written once.
    const std::string file = CloudServiceCommand::newFilePath(true);
    if (file.empty() || !journalAdd(file)) return false;
    std::string previous = std::exchange(command.localpath, file);
    // Its folder is synced by the next write of the queue file, before that names it.
    if (!command.write2FileLocalPath(pf::FileUtil::Durability::durableByCaller)) {
        Path::deleteFile(file);
        command.localpath = std::move(previous);
        return false;
    }
    auto entry = entryFor(command, file, filesize);
    command.task = entry;
    entries_.push_back(std::move(entry));
    noteNamesAdded();
    noteChange();
    return true;
}

BatchQueue::Entry BatchQueue::entryFor(const CloudServiceCommand& command, const std::string& file,
                                       uint64_t filesize) {
    auto entry = std::make_shared<TaskInfo>();
    entry->fileName = file;
    if (command.inputParameter) entry->displayName = command.inputParameter->displayName;
    entry->filesize = filesize;
    return entry;
}

bool BatchQueue::addCommandMovingFile(CloudServiceCommand& command, const std::string& sourcePath) {
    std::lock_guard guard(batchLock_);
    pf::Error sizeError;
    const uint64_t filesize = Path::sizeOfFile(sourcePath, &sizeError);
    const std::string moved = Path::randomFileNameBasedOn(sourcePath);
    if (!sizeError.domain.empty() || moved.empty()) return false;
    if (!command.inputParameter) command.inputParameter = std::make_shared<CommandParameter>();
    std::string previousFile = std::exchange(command.inputParameter->localFileName, moved);
    const std::string previousPath = command.localpath;
    // The command names the file's new place before the file goes there.
    if (addCommandLocked(command, filesize)) {
        if (Path::move(sourcePath, moved)) {
            noteNamesAdded();  // the moved file's name, too, is synced before the next list
            return true;
        }
        (void)removeEntry(command.task);
        command.task = nullptr;
        command.localpath = previousPath;
    }
    command.inputParameter->localFileName = std::move(previousFile);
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
    removeLeftoversOfKilledWrites();
    std::optional<pf::Value> queueRead;
    std::optional<pf::Value> historyRead;
    if (pf::FileUtil::exists(commandDataFilePath_)) {
        entries_.clear();
        queueRead = CloudArchive::readFile(commandDataFilePath_);
        const auto* list = queueRead ? queueRead->asArray() : nullptr;
        for (const auto& archived : list ? *list : pf::Value::Array()) {
            if (auto entry = TaskInfo::initWithCoder(archived)) entries_.push_back(std::move(entry));
        }
    }
    if (pf::FileUtil::exists(cacheDataFilePath_)) {
        historyRead = CloudArchive::readFile(cacheDataFilePath_);
        history_->unarchiveFrom(historyRead ? &*historyRead : nullptr);
    }
    {
        // What is on disk now: a write of the same is left out.
        std::lock_guard files(fileLock_);
        queueOnDisk_ = std::move(queueRead);
        historyOnDisk_ = std::move(historyRead);
    }
    adoptJournalledCommandsLocked();
}

void BatchQueue::writeBatchQueueAndCommandHistory() {
    std::lock_guard guard(batchLock_);
    writeSnapshot(snapshotLocked());
}

void BatchQueue::flush() {
    std::unique_lock guard(writerLock_);
    if (stopping_) {
        guard.unlock();
        writeBatchQueueAndCommandHistory();
        return;
    }
    const uint64_t wanted = changeSeq_;
    ++flushesWaiting_;
    writerWake_.notify_one();
    written_.wait(guard, [&] { return writtenSeq_ >= wanted; });
    --flushesWaiting_;
}

void BatchQueue::noteNamesAdded() {
    std::lock_guard guard(writerLock_);
    ++namesAdded_;
}

void BatchQueue::noteChange() {
    bool writerGone = false;
    {
        std::lock_guard guard(writerLock_);
        ++changeSeq_;
        writerGone = stopping_;
    }
    if (writerGone) {
        writeBatchQueueAndCommandHistory();
        return;
    }
    writerWake_.notify_one();
}

BatchQueue::Snapshot BatchQueue::snapshotLocked() {
    Snapshot snapshot;
    {
        std::lock_guard guard(writerLock_);
        snapshot.seq = changeSeq_;
    }
    snapshot.entries.assign(entries_.begin(), entries_.end());
    snapshot.history = history_->archiveTo();
    moveJournalAsideLocked(snapshot.seq);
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
    // Failures are ignored: the queue in memory stands and goes out with the next change.
    // The download history is a cache: crash-safe, and written only when it changed.
    if (historyOnDisk_ != snapshot.history &&
        CloudArchive::writeFile(cacheDataFilePath_, snapshot.history, pf::FileUtil::Durability::crashSafe)) {
        historyOnDisk_ = snapshot.history;
    }
    pf::Value queue(std::move(list));
    bool onDisk = queueOnDisk_ == queue;
    if (!onDisk) {
        // The queue is durable, and the command files and moved files it names are on disk
        // before it.
        syncAddedNamesLocked();
        onDisk = CloudArchive::writeFile(commandDataFilePath_, queue, pf::FileUtil::Durability::durable);
        if (onDisk) queueOnDisk_ = std::move(queue);
    }
    // The journal of moved files is dropped only once the queue on disk names them.
    if (onDisk) dropMovedJournalUpTo(snapshot.seq);
    {
        std::lock_guard guard(writerLock_);
        writtenSeq_ = std::max(writtenSeq_, snapshot.seq);
    }
    written_.notify_all();
}

// The folders of the command files and moved files hold every name added so far on disk. A
// list that only drops entries (an upload done) names nothing new: its folders need no sync.
void BatchQueue::syncAddedNamesLocked() {
    uint64_t added = 0;
    {
        std::lock_guard guard(writerLock_);
        added = namesAdded_;
    }
    if (added == namesSynced_) return;
    const bool commandsSynced = pf::FileUtil::syncFolder(commandFolder_);
    const bool movedSynced = pf::FileUtil::syncFolder(movedFolder_);
    if (commandsSynced && movedSynced) namesSynced_ = added;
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
        const auto rest = std::clamp<std::chrono::steady_clock::duration>(
            (std::chrono::steady_clock::now() - started) * kWriterRestFactor, kWriterShortestRest, kWriterLongestRest);
        std::unique_lock guard(writerLock_);
        writerWake_.wait_for(guard, rest, [&] { return stopping_ || flushesWaiting_ > 0; });
    }
}

// ---- the journal of adds

bool BatchQueue::journalAdd(const std::string& commandFile) {
    const std::string line = pf::FileUtil::lastComponent(commandFile) + "\n";
    if (!pf::FileUtil::append(journalPath_, pf::Bytes(line.begin(), line.end()))) return false;
    journalHasNames_ = true;
    return true;
}

// The snapshot taken now holds every name journalled so far: they move aside, to go once a
// queue file holding this snapshot (or a later one) is written.
void BatchQueue::moveJournalAsideLocked(uint64_t seq) {
    if (!journalHasNames_) return;
    std::lock_guard guard(movedJournalLock_);
    movedJournalSeq_ = std::max(movedJournalSeq_, seq);
    if (!pf::FileUtil::exists(journalPath_)) {
        journalHasNames_ = false;  // removed with its folder (a forced logout)
        return;
    }
    if (!pf::FileUtil::exists(movedJournalPath_)) {
        journalHasNames_ = !pf::FileUtil::move(journalPath_, movedJournalPath_);
        return;
    }
    // The names moved aside before are still waiting for their write: these join them.
    const auto names = pf::FileUtil::read(journalPath_);
    journalHasNames_ = !names || !pf::FileUtil::append(movedJournalPath_, *names) || !pf::FileUtil::remove(journalPath_);
}

void BatchQueue::dropMovedJournalUpTo(uint64_t seq) {
    std::lock_guard guard(movedJournalLock_);
    if (seq >= movedJournalSeq_ && pf::FileUtil::exists(movedJournalPath_)) (void)pf::FileUtil::remove(movedJournalPath_);
}

// The names of both journals, the moved one's first, each once, in the order they were added.
std::vector<std::string> BatchQueue::journalledNames() const {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto* path : {&movedJournalPath_, &journalPath_}) {
        const std::string text = pf::FileUtil::readText(*path).value_or(std::string());
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            std::string name = text.substr(start, end - start);
            start = end + 1;
            if (isCommandFileName(name) && seen.insert(name).second) names.push_back(std::move(name));
        }
    }
    return names;
}

void BatchQueue::adoptJournalledCommandsLocked() {
    const bool journalled = pf::FileUtil::exists(journalPath_) || pf::FileUtil::exists(movedJournalPath_);
    if (!journalled) return;
    std::set<std::string> listed;
    for (const auto& entry : entries_) listed.insert(pf::FileUtil::lastComponent(entry->realFileName()));
    for (const auto& name : journalledNames()) {
        const std::string file = pf::FileUtil::join(commandFolder_, name);
        if (listed.contains(name) || !pf::FileUtil::exists(file)) continue;
        const auto command = CloudServiceCommand::read2Cmd(file);
        const auto size = command ? uploadSizeOf(*command) : std::nullopt;
        if (!size) {
            // Unreadable, or its file is gone: never moved into the queue, or already uploaded.
            Path::deleteFile(file);
            continue;
        }
        entries_.push_back(entryFor(*command, file, *size));
    }
    // The queue file names them all now; both journals go once it is written.
    journalHasNames_ = pf::FileUtil::exists(journalPath_);
    noteNamesAdded();
    noteChange();
    writeSnapshot(snapshotLocked());
}

void BatchQueue::removeLeftoversOfKilledWrites() {
    std::lock_guard fileGuard(fileLock_);  // no write of this queue's is under way
    for (const auto& folder : {pf::FileUtil::parentFolder(commandDataFilePath_), commandFolder_,
                               pf::FileUtil::parentFolder(cacheDataFilePath_)}) {
        for (const auto& name : pf::FileUtil::list(folder).value_or(std::vector<std::string>())) {
            if (name.find(kTemporaryMark) != std::string::npos) Path::deleteFile(pf::FileUtil::join(folder, name));
        }
    }
}

}  // namespace qv
