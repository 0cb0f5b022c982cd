#include "CloudServiceSDK/CloudService/DownloadOperation.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/DownloadRequest.h"
#include "CloudServiceSDK/CloudService/FileBodySink.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/MemoryBodySink.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/PieceWriteback.h"
#include "CloudServiceSDK/CloudService/PiecesInFlight.h"
#include "CloudServiceSDK/CloudService/ProgressReceiver.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberText.h"
#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace qv {

namespace {

using Buffer = std::shared_ptr<pf::Bytes>;

// Forwards a transfer's progress to its command.
class CommandProgress final : public ProgressReceiver {
public:
    explicit CommandProgress(CloudServiceCommand& command) : command_(command) {}
    void setProgress(float fraction) override { command_.setProgress(fraction); }

private:
    CloudServiceCommand& command_;
};

Buffer outputData(CloudServiceCommand& command) {
    auto& out = command.output();
    if (!out.memoryData) out.memoryData = std::make_shared<pf::Bytes>();
    return out.memoryData;
}

void setOutputOption(CloudServiceCommand& command, std::string_view key, const std::string& value) {
    auto& out = command.output();
    if (!out.cmdOption) out.cmdOption = std::make_shared<pf::Value::Dictionary>();
    (*out.cmdOption)[std::string(key)] = value;
}

bool isSwitchOn(CloudServiceCommand& command, const std::string& key) { return command.input().optionText(key) == "1"; }

bool isPdfPageUrl(const std::string& path) {
    return (path.starts_with("/PDF/") || path.starts_with("/SHAREPDF/")) && path.find("?pageno=") != std::string::npos;
}

bool isFirstPdfPageUrl(const std::string& path) {
    return (path.starts_with("/PDF/") || path.starts_with("/SHAREPDF/")) && path.ends_with("pageno=1");
}

bool isOfflineCopy(const std::string& localName) {
    for (const char* marker : {"OffLineData/FILE", "OffLineData/SHAREFILE", "OffLineData/BRIEFCASE"}) {
        if (localName.find(marker) != std::string::npos) return true;
    }
    return false;
}

uint64_t downloadPieceBytes(const StorageServiceAdaptor& storage) {
    const auto config = storage.config();
    const uint64_t configured = config ? config->maxDownloadSize.load() : 0;
    return configured == 0 ? StorageServiceConfig::kPieceBytes : configured;
}

// The download's date in the history: the "timestamp" option (milliseconds), else now.
pf::Date accessTime(CloudServiceCommand& command) {
    const std::string stamp = command.input().optionText("timestamp");
    if (stamp.empty()) return pf::Date::now();
    return pf::Date(pf::doubleValue(stamp) / 1000.0);
}


// One piece, with the retry rule: each attempt starts the piece again in its sink, and a
// failed one leaves nothing of it there.
int64_t fetchPiece(const DownloadOperation::Context& context, CloudServiceCommand& command, BodySink& piece,
                   uint64_t start, uint64_t length, ProgressReceiver& progress) {
    auto& in = command.input();
    const int64_t totalSize = pf::integerValue(in.optionText("totalSize"));
    const int attempts =
        isSwitchOn(command, std::string(DownloadOperation::kSingleAttemptKey)) ? 1 : DownloadOperation::kAttemptsPerPiece;
    int64_t result = ResultCode::kFailed;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        piece.restart();
        result = context.storage.getInto(in.remoteFileName, piece, command.applicationType, start, length, &progress,
                                         totalSize, static_cast<int64_t>(start), in.cmdOption, command.lastExecuteTime);
        if (result == ResultCode::kSuccess || DownloadRequest::endsRetries(result)) return result;
        if (attempt == attempts) break;
        if (!pf::RunLoop::isMainThread() &&
            !pf::Clock::sleepFor(DownloadOperation::kRetryWaitSeconds, RetryStop::forThisThread())) {
            break;
        }
    }
    return result;
}

int64_t finish(const DownloadOperation::Context& context, CloudServiceCommand& command, int64_t result) {
    command.commandErr = context.storage.storageDetailErr();
    return result;
}

// Whether a download may come in more than one piece: only then is a piece handed to the
// disk before the end (a thread of its own for each file of a folder of small ones would cost
// more than it saves). An unknown size (0) may.
bool morePiecesThanOne(bool once, uint64_t totalSize, uint64_t pieceBytes) {
    return !once && pieceBytes > 0 && (totalSize == 0 || totalSize > pieceBytes);
}

// Whether a download's pieces go two at a time (PiecesInFlight): a file of known size in
// more than one piece, off the main thread (whose waits turn its run loop and retry at once).
bool inFlightTogether(bool once, uint64_t totalSize, uint64_t pieceBytes) {
    return totalSize > 0 && morePiecesThanOne(once, totalSize, pieceBytes) && !pf::RunLoop::isMainThread();
}

// The pieces one after the other from `head` on, until a short one, the size or a failure.
// `writeback` (none: null) is handed each whole piece.
PiecesInFlight::Outcome piecesOneByOne(int descriptor, uint64_t head, uint64_t totalSize, uint64_t length, bool once,
                                       PieceWriteback* writeback, ProgressReceiver& progress,
                                       const PiecesInFlight::FetchPiece& fetch) {
    FileBodySink piece(descriptor);
    uint64_t end = head;
    for (uint64_t start = 0;;) {
        piece.startPieceAt(end);
        const int64_t result = fetch(piece, start, length, progress);
        if (result != ResultCode::kSuccess) return {result, end};
        end += piece.received();
        if (once || piece.received() < length) break;
        if (writeback != nullptr) piece.handPieceTo(*writeback);
        start += length;
        if (totalSize >= 1 && start >= totalSize) break;
    }
    return {ResultCode::kSuccess, end};
}

// Where and how a file download's pieces are fetched.
struct PieceLayout {
    int descriptor;
    uint64_t head;       // where the first piece starts in the file
    uint64_t totalSize;  // of the resource; 0 when unknown
    uint64_t length;     // of a piece
    bool once;           // one piece only
};

// The pieces of a file download, two in flight when they can be (PiecesInFlight), each whole
// one handed to `writeback` (none: null).
PiecesInFlight::Outcome fetchPieces(const DownloadOperation::Context& context, CloudServiceCommand& command,
                                    const PieceLayout& layout, PieceWriteback* writeback) {
    CommandProgress progress(command);
    const auto fetch = [&](BodySink& piece, uint64_t start, uint64_t pieceLength, ProgressReceiver& pieceProgress) {
        return fetchPiece(context, command, piece, start, pieceLength, pieceProgress);
    };
    if (inFlightTogether(layout.once, layout.totalSize, layout.length)) {
        return PiecesInFlight::fetch(layout.descriptor, layout.head, layout.totalSize, layout.length, writeback, progress,
                                     fetch);
    }
    return piecesOneByOne(layout.descriptor, layout.head, layout.totalSize, layout.length, layout.once, writeback,
                          progress, fetch);
}

// Opens the temporary file of a download, empty. Its folder is made only when it is missing:
// an offline download of thousands of files made each file's folder already. A folder made
// here can be removed again before the open by another download's cleanup of the folder it
// left empty (a closed page viewer's last page): it is then made again, a few times at most.
int openPartial(const std::string& partial) {
    constexpr int kFolderMakings = 4;
    const auto open = [&] { return ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); };
    int descriptor = open();
    for (int made = 0; descriptor < 0 && errno == ENOENT && made < kFolderMakings; ++made) {
        (void)pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(partial));  // the open tells
        descriptor = open();
    }
    return descriptor;
}

// A failed attempt of a piece may have written further than the one that succeeded: the file
// is cut where the last piece ended, unless it ends there already (the usual case, which so
// leaves the file's inode alone).
bool cutAt(int descriptor, uint64_t end) {
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && static_cast<uint64_t>(info.st_size) == end) return true;
    return ::ftruncate(descriptor, static_cast<off_t>(end)) == 0;
}

// The temporary name a file download is written to, beside its final place.
std::string partialName(const std::string& local) {
    return pf::FileUtil::join(pf::FileUtil::parentFolder(local), "." + pf::FileUtil::lastComponent(local) + ".part");
}

// ---- the history around the transfer

// The cache name of a downloaded file (page images by document and page).
std::string cacheNameFor(CloudServiceCommand& command, const std::string& local) {
    const std::string& remote = command.input().remoteFileName;
    if (!isPdfPageUrl(remote)) return Path::randomFileNameBasedOnInCacheFolder(local);
    const size_t marker = remote.find("?pageno=");
    std::string base = remote.substr(0, marker);
    if (base.starts_with("/PDF/")) base.erase(0, 4);
    if (base.starts_with("/SHAREPDF/")) base.erase(0, 9);
    std::string page = std::to_string(pf::integerValue(remote.substr(marker + 8)) - 1);
    auto& in = command.input();
    if (in.cmdOption && in.cmdOption->contains("SlideInfoUK")) base = in.optionText("SlideInfoUK");
    if (!in.optionText("SlideNum").empty()) page = in.optionText("SlideNum");
    return Path::pdf2JPGFileNameBasedOnInCacheFolder(base + "_p" + page, Path::pathExtension(local));
}

void keepAtTheEnd(HistoryBuffer& history, const std::shared_ptr<CmdCache>& entry) {
    std::lock_guard guard(history.lock());
    history.removeCmdCache(entry);
    history.addCmdCache(entry);
}

// Archives the answered command; empty when it could not be written.
std::string archiveAnswer(CloudServiceCommand& command) { return command.write2File(false).value_or(std::string()); }

void rememberFile(const DownloadOperation::Context& context, CloudServiceCommand& command,
                  std::shared_ptr<CmdCache> entry) {
    const std::string local = command.input().realLocalFileName();
    if (isFirstPdfPageUrl(command.input().remoteFileName) && context.pdfPageCount) {
        if (const auto count = context.pdfPageCount(); count && !count->empty()) {
            setOutputOption(command, DownloadOperation::kPageCountKey, *count);
        }
    }
    {
        std::lock_guard guard(context.history.lock());
        context.history.clearBufferSize(Path::sizeOfFile(local), entry);
    }
    const std::string commandFile = archiveAnswer(command);
    const std::string moved = cacheNameFor(command, local);
    if (commandFile.empty() || moved.empty() || !Path::move(local, moved)) {
        Path::deleteFile(commandFile);
        return;  // the file stays where it was asked for, unremembered
    }
    setOutputOption(command, DownloadOperation::kLocalFileMovedKey, moved);
    if (!entry) entry = std::make_shared<CmdCache>();
    {
        std::lock_guard guard(context.history.lock());
        entry->url = command.input().remoteFileName;
        entry->date = accessTime(command);
        entry->size = Path::sizeOfFile(moved) + Path::sizeOfFile(commandFile);
        entry->fileName = commandFile;
        entry->attachFileName = moved;
    }
    keepAtTheEnd(context.history, entry);
}

void rememberMemory(const DownloadOperation::Context& context, CloudServiceCommand& command,
                    std::shared_ptr<CmdCache> entry) {
    {
        std::lock_guard guard(context.history.lock());
        context.history.clearBufferSize(outputData(command)->size(), entry);
    }
    const std::string commandFile = archiveAnswer(command);
    if (commandFile.empty()) return;
    if (!entry) entry = std::make_shared<CmdCache>();
    {
        std::lock_guard guard(context.history.lock());
        entry->url = command.input().remoteFileName;
        entry->date = accessTime(command);
        entry->size = Path::sizeOfFile(commandFile);
        entry->fileName = commandFile;
    }
    keepAtTheEnd(context.history, entry);
}

struct StoredAnswer {
    std::shared_ptr<CloudServiceCommand> command;
    std::string attachFileName;
};

std::optional<StoredAnswer> storedAnswer(const DownloadOperation::Context& context,
                                         const std::shared_ptr<CmdCache>& entry) {
    if (!entry) return std::nullopt;
    std::string fileName;
    StoredAnswer answer;
    {
        std::lock_guard guard(context.history.lock());
        fileName = entry->fileName;
        answer.attachFileName = entry->attachFileName;
    }
    answer.command = CloudServiceCommand::read2Cmd(fileName);
    if (!answer.command) return std::nullopt;
    return answer;
}

const pf::Bytes* storedBytes(const StoredAnswer& answer) {
    const auto& out = answer.command->outputParameter;
    return out && out->memoryData ? out->memoryData.get() : nullptr;
}

int64_t answerFileFromHistory(const DownloadOperation::Context& context, CloudServiceCommand& command,
                              const std::shared_ptr<CmdCache>& entry) {
    const auto answer = storedAnswer(context, entry);
    // A copy whose files were swept meanwhile cannot answer.
    if (!answer || (!answer->attachFileName.empty() && !pf::FileUtil::isRegularFile(answer->attachFileName))) {
        return ResultCode::kCacheUnreadable;
    }
    const pf::Bytes* bytes = storedBytes(*answer);
    if (bytes) outputData(command)->insert(outputData(command)->end(), bytes->begin(), bytes->end());
    const auto& storedOut = answer->command->outputParameter;
    if (isFirstPdfPageUrl(command.input().remoteFileName) && storedOut && storedOut->cmdOption) {
        pf::NotificationCenter::defaultCenter().post(std::string(DownloadOperation::kNotificationPdfPageCount), nullptr,
                                                     pf::Value(*storedOut->cmdOption));
    }
    if (!answer->attachFileName.empty()) {
        setOutputOption(command, DownloadOperation::kLocalFileMovedKey, answer->attachFileName);
    } else if (!pf::FileUtil::writeCrashSafe(command.input().realLocalFileName(), bytes ? *bytes : pf::Bytes())) {
        return ResultCode::kFailed;
    }
    std::lock_guard guard(context.history.lock());
    entry->isUsing = false;
    return ResultCode::kSuccess;
}

int64_t answerMemoryFromHistory(const DownloadOperation::Context& context, CloudServiceCommand& command,
                                const std::shared_ptr<CmdCache>& entry) {
    const auto answer = storedAnswer(context, entry);
    if (!answer) return ResultCode::kCacheUnreadable;
    const pf::Bytes* bytes = storedBytes(*answer);
    auto data = outputData(command);
    if (bytes && !bytes->empty()) {
        data->insert(data->end(), bytes->begin(), bytes->end());
    } else if (!answer->attachFileName.empty()) {
        const auto attached = pf::FileUtil::read(answer->attachFileName);
        if (!attached) return ResultCode::kCacheUnreadable;
        data->insert(data->end(), attached->begin(), attached->end());
    }
    return ResultCode::kSuccess;
}

bool historyInUse(const DownloadOperation::Context& context, const CloudServiceCommand& command) {
    const auto config = context.storage.config();
    return config && config->useCache.load() == 1 && command.isCanUseCache && command.applicationType == "file";
}

}  // namespace

std::string DownloadOperation::offlineHead() {
    std::string head;
    while (head.size() < CloudServiceCommand::kOfflineHeadBytes) head += kOfflineHeadFiller;
    head.resize(CloudServiceCommand::kOfflineHeadBytes);
    return head;
}

void DownloadOperation::get(const Context& context, CloudServiceCommand& command) {
    const bool toFile = !command.input().localFileName.empty();
    std::shared_ptr<CmdCache> entry;
    if (historyInUse(context, command)) {
        std::lock_guard guard(context.history.lock());
        entry = context.history.searchByRemoteFileName(command.input().remoteFileName);
        if (entry) {
            command.lastExecuteTime = entry->date;
            entry->isUsing = true;
        }
    }
    int64_t result = toFile ? getToFile(context, command) : getToMemory(context, command);
    if (historyInUse(context, command)) {
        if (result == ResultCode::kSuccess) {
            toFile ? rememberFile(context, command, entry) : rememberMemory(context, command, entry);
        } else if (result == ResultCode::kNotModified) {
            result = toFile ? answerFileFromHistory(context, command, entry)
                            : answerMemoryFromHistory(context, command, entry);
        }
    }
    command.commandRes = result;
}

int64_t DownloadOperation::getToMemory(const Context& context, CloudServiceCommand& command) {
    const uint64_t length = downloadPieceBytes(context.storage);
    const std::string remote = command.input().remoteFileName;
    const bool once = isSwitchOn(command, "DownLoadOnce") || Path::isPdfPath(remote);
    // The caller asked for memory: each piece is appended where the answer is kept.
    auto data = outputData(command);
    CommandProgress progress(command);
    for (uint64_t start = 0;; start += length) {
        MemoryBodySink piece(*data);
        const int64_t result = fetchPiece(context, command, piece, start, length, progress);
        if (result != ResultCode::kSuccess) return finish(context, command, result);
        if (once || piece.received() < length) return finish(context, command, ResultCode::kSuccess);
    }
}

int64_t DownloadOperation::getToFile(const Context& context, CloudServiceCommand& command) {
    const uint64_t length = downloadPieceBytes(context.storage);
    const std::string remote = command.input().remoteFileName;
    const std::string local = command.input().realLocalFileName();
    const uint64_t totalSize = static_cast<uint64_t>(std::max<int64_t>(0, pf::integerValue(command.input().optionText("totalSize"))));
    const bool once = isSwitchOn(command, "DownLoadOnce") || isPdfPageUrl(remote);
    const std::string partial = local.empty() ? std::string() : partialName(local);
    if (partial.empty()) return finish(context, command, ResultCode::kFailed);
    const int descriptor = openPartial(partial);
    if (descriptor < 0) return finish(context, command, ResultCode::kFailed);
    uint64_t end = 0;  // where the next piece starts in the file
    bool written = true;
    // An offline copy is synced before its record is written: its pieces go to the disk as
    // they come, started by a thread of their own so that the lanes receiving them never wait
    // for the disk, and the sync has little left to wait for.
    const bool syncedWhenWhole = isOfflineCopy(local);
    if (syncedWhenWhole) {
        const std::string head = offlineHead();
        written = FileBodySink::writeAt(descriptor, 0, reinterpret_cast<const uint8_t*>(head.data()), head.size());
        end = head.size();
    }

    // Each piece is written by the transfer, chunk by chunk, where it belongs in the file.
    int64_t result = ResultCode::kSuccess;
    if (written) {
        std::optional<PieceWriteback> writeback;
        if (syncedWhenWhole && morePiecesThanOne(once, totalSize, length)) writeback.emplace(descriptor);
        const auto outcome = fetchPieces(context, command, {descriptor, end, totalSize, length, once},
                                         writeback ? &*writeback : nullptr);
        result = outcome.result;
        end = outcome.end;
        // A whole copy flushed once more before it takes its name; a failed one dropped. Either
        // way the thread is joined here, before the descriptor is closed.
        if (writeback && result == ResultCode::kSuccess && !writeback->finish()) result = ResultCode::kFailed;
        writeback.reset();
    }
    if (result == ResultCode::kSuccess && !written) result = ResultCode::kFailed;
    if (result == ResultCode::kSuccess && !cutAt(descriptor, end)) result = ResultCode::kFailed;
    if (::close(descriptor) != 0 && result == ResultCode::kSuccess) result = ResultCode::kFailed;
    // Beside the destination, so the rename replaces a stale copy there in one step.
    if (result != ResultCode::kSuccess || std::rename(partial.c_str(), local.c_str()) != 0) {
        Path::deleteFile(partial);
        if (result == ResultCode::kSuccess) result = ResultCode::kFailed;
    }
    return finish(context, command, result);
}

}  // namespace qv
