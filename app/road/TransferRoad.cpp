// The transfer stretch, on the signed-in service: My Folder and a share folder listed as
// records, a file uploaded and downloaded back equal, the second download answered from the
// download history (304), and an upload queued while the network is down that the batch
// worker replays once it is back.
#include "app/road/Road.h"

#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/time/RunLoop.h"

#include <atomic>
#include <cstdio>

namespace qv::road {

namespace {

// An upper limit, not a fixed wait. When it passes, queueWhileOffline still downloads and prints,
// but returns false because the completion was not seen.
constexpr double kReplayTimeoutSeconds = 60;

// Hands the same command object back, so callers can write the call and read the result in one
// expression. They read commandRes right away, which relies on a kRunNow command being finished
// when doCommand returns.
std::shared_ptr<CloudServiceCommand> run(QuorvaneCloudService& service, std::shared_ptr<CloudServiceCommand> command) {
    service.doCommand(CloudService::kRunNow, command);
    return command;
}

// Fails both on a result other than success and on a success that carries no record list. An empty
// record list is a valid answer: it prints no rows and returns true.
bool list(QuorvaneCloudService& service, const std::string& path) {
    const auto listing = run(service, CommandFactory::makeLsCommand(path));
    std::printf("transfers    list %-22s result %lld\n", path.c_str(), static_cast<long long>(listing->commandRes));
    if (listing->commandRes != ResultCode::kSuccess || !listing->outputParameter->fileInfo) return false;
    for (const auto& record : *listing->outputParameter->fileInfo) {
        const bool confidential = record->optionText("isConfidential") == "1";
        std::printf("transfers      %-6s %-24s %10llu  %s%s\n", record->isFolder() ? "folder" : "file",
                    fileInformation::textOf(record->displayName).c_str(),
                    static_cast<unsigned long long>(record->fileSize), fileInformation::textOf(record->uk).c_str(),
                    confidential ? "  (confidential)" : "");
    }
    return true;
}

// A picture-sized file in the folder the screens move queued uploads into.
std::string pickedFile(const std::string& name, const pf::Bytes& content) {
    // The write result decides the answer: a failed write gives an empty path, so the callers'
    // upload has no local file to name and their later content check is what reports it.
    const std::string path = Path::fullPathOfTempFile(name, Path::keepCategory("moved"));
    return pf::FileUtil::writeCrashSafe(path, content) ? path : std::string();
}

// Builds repeatable bytes without a random source, so the same size and seed give the same
// content. With seed 13, byte 1 is 13, byte 20 is 260 cut to 4, and byte 251 is 3263 + 1 = 3264
// cut to 192. The i / 251 term keeps the content from repeating every 256 bytes; it repeats only
// after 251 * 256 = 64256, so data shifted by a smaller block would not compare equal.
pf::Bytes sample(size_t size, uint8_t seed) {
    pf::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * seed + i / 251);
    return bytes;
}

// Only prepares the command; the caller chooses whether it runs now or goes to the batch queue.
// The display name is the last part of the remote path, so "/FILE/Photos/road.jpg" is shown as
// "road.jpg", whatever the local file is called.
std::shared_ptr<CloudServiceCommand> upload(const std::string& local, const std::string& remote) {
    auto command = CommandFactory::makePutCommand(local, remote, nullptr);
    command->applicationType = "file";
    command->postOrPut = 1;
    command->inputParameter->displayName = pf::FileUtil::lastComponent(remote);
    return command;
}

// The local path may be empty, as in queueWhileOffline, which then reads the content from the
// command's memoryData instead of from a file.
std::shared_ptr<CloudServiceCommand> download(const std::string& local, const std::string& remote) {
    auto command = CommandFactory::makeGetCommand(local, remote, nullptr);
    command->applicationType = "file";
    return command;
}

// Reads where a finished download was kept from the command's output options. It gives an empty
// string when there are no options or no such entry, so it must be asked after the command has
// run.
std::string movedTo(const CloudServiceCommand& command) {
    const auto& options = command.outputParameter->cmdOption;
    return options && options->contains("LocalFileMoved") ? options->at("LocalFileMoved").toString() : "";
}

// Each command runs to its result before the next starts, and the second download repeats the
// first with the same local and remote path. All three checks are gathered before returning, so
// every line is printed even when an early one fails.
bool uploadAndDownloadBack(QuorvaneCloudService& service) {
    // 2 * 1048576 + 4321 = 2101473 bytes: two whole mebibytes and a remainder, so the size is not
    // a round multiple.
    const pf::Bytes content = sample(2 * 1048576 + 4321, 13);
    const auto sent = run(service, upload(pickedFile("road.jpg", content), "/FILE/Photos/road.jpg"));
    std::printf("transfers    upload /FILE/Photos/road.jpg (%zu bytes) result %lld\n", content.size(),
                static_cast<long long>(sent->commandRes));
    const std::string local = Path::fullPathOfTempFile("road.jpg", "download");
    const auto first = run(service, download(local, "/FILE/Photos/road.jpg"));
    // Compares the file at the path the command reports, not at the local path that was asked for,
    // since the kept copy may have been moved.
    const bool equal = pf::FileUtil::read(movedTo(*first)) == content;
    std::printf("transfers    download to a file: result %lld, %s, kept at %s\n",
                static_cast<long long>(first->commandRes), equal ? "equal to the source" : "DIFFERENT",
                inSandbox(movedTo(*first)).c_str());
    const auto again = run(service, download(local, "/FILE/Photos/road.jpg"));
    // Taken as served from the history when it succeeds and names the same kept file as the first
    // download. Two empty paths would match as well, but the return value also requires equal,
    // which an empty path cannot meet.
    const bool fromHistory = again->commandRes == ResultCode::kSuccess && movedTo(*again) == movedTo(*first);
    std::printf("transfers    download again: result %lld, %s\n", static_cast<long long>(again->commandRes),
                fromHistory ? "answered 304, served from the download history" : "NOT from the history");
    return sent->commandRes == ResultCode::kSuccess && equal && fromHistory;
}

bool queueWhileOffline(QuorvaneCloudService& service) {
    const pf::Bytes content = sample(1048576 + 777, 29);
    // Declared before the observer, whose callback writes to it by reference, so it outlives the
    // observer. Being atomic, it can be set from another thread than the one that waits on it.
    std::atomic<bool> replayed{false};
    auto& center = pf::NotificationCenter::defaultCenter();
    // Registered before the worker starts; a completion posted before anyone listened would be
    // missed and the wait below would run to its limit.
    pf::ScopedObserver observer(center, center.addObserver(std::string(BatchThread::kBatchCommandCompleted),
                                                           [&](const pf::Notification& notification) {
                                                               for (const auto& path : *notification.userInfo.get(
                                                                        std::string(BatchThread::kCompletedPathsKey))
                                                                        .asArray()) {
                                                                   std::printf("transfers      completed %s\n",
                                                                               path.toString().c_str());
                                                               }
                                                               replayed = true;
                                                           }));
    // From here until setDebug(false) the network counts as down, which is why the batch command
    // stays in the queue. A return added in between would have to switch it back for the code that
    // follows.
    CurrentNetworkStatus::setDebug(true);
    const auto queued = upload(pickedFile("queued.jpg", content), "/FILE/Photos/queued.jpg");
    service.doCommand(CloudService::kRunBatch, queued);
    // The queue is flushed first, so that command.data, read from disk on the next line, holds the
    // upload just queued. The row count shows that the queue is also on disk and not just in
    // memory.
    service.batchStore().flush();
    const auto stored = CloudArchive::readFile(service.commandDataFilePath());
    std::printf("transfers    network down: upload queued, %lld in the queue, %zu row(s) in command.data\n",
                static_cast<long long>(service.getBatchCount()),
                stored && stored->asArray() ? stored->asArray()->size() : size_t{0});
    CurrentNetworkStatus::setDebug(false);
    std::printf("transfers    network back: the batch worker starts\n");
    service.startBatch();
    // Runs the main run loop while waiting instead of blocking the thread, so work that is
    // delivered there goes on. It ends as soon as the observer sets the flag.
    pf::RunLoop::main()->runUntil([&] { return replayed.load(); }, kReplayTimeoutSeconds);
    auto back = download("", "/FILE/Photos/queued.jpg");
    // Turned off for this download because moveFiles switches caching on; the point here is to
    // compare what the server holds.
    back->isCanUseCache = false;
    run(service, back);
    const bool equal = back->outputParameter->memoryData && *back->outputParameter->memoryData == content;
    std::printf("transfers    replayed: %lld left in the queue, the server's file is %s\n",
                static_cast<long long>(service.getBatchCount()), equal ? "equal to the source" : "DIFFERENT");
    // Both are needed: the notice alone does not show that the content is right, and equal content
    // alone does not show that the batch worker reported it.
    return replayed && equal;
}

}  // namespace

// Returns false without a service. The two settings are made before the first command, so all
// commands below run under them. The && chains stop at the first failure: the uploads start only
// after all three folders were listed, and the offline part only after the plain round trip
// worked.
bool moveFiles(const Context& context) {
    if (!context.service) return false;
    QuorvaneCloudService& service = *context.service;
    service.storage()->config()->maxUploadSize = StorageServiceConfig::kPieceBytes;
    service.storage()->config()->useCache = 1;
    const bool listed = list(service, "/FOLDER") && list(service, "/SHAREFOLDER") && list(service, "/SHAREFOLDER/Team");
    return listed && uploadAndDownloadBack(service) && queueWhileOffline(service);
}

}  // namespace qv::road
