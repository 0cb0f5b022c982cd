/*
 * Adds the product's own behaviour to the general command service: renewing a cache time after
 * commands, restarting the batch, and redirecting uploads to a default folder. Page count and
 * folder come from two callables that other threads may replace, so one lock guards both.
 */
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TextUtil.h"

#include <utility>

namespace qv {

// Queued commands call the overridden doCommand: they must end before this part goes.
QuorvaneCloudService::~QuorvaneCloudService() {
    finishBatchWorker();
    endQueuedCommands();
}

void QuorvaneCloudService::doCommand(const std::shared_ptr<CloudServiceCommand>& command) {
    CloudService::doCommand(command);
    // The base class has run the command by now, so commandRes is its final result; a failed
    // command does not extend the cache time.
    if (command->commandRes != ResultCode::kSuccess || !storage()) return;
    const auto config = storage()->config();
    if (config && config->isCanCheckTimeMyFolder) config->renewDisapperTimeMyFolder();
}

// The notification's object only names the sender; the network is asked afresh.
void QuorvaneCloudService::reachabilityChanged(const pf::Notification&) {
    if (CurrentNetworkStatus::reachable()) startBatch();
}

std::optional<std::string> QuorvaneCloudService::getPDFFileCountUseCaChe() const {
    std::lock_guard guard(sourcesLock_);
    if (!pageCountSource_) return std::nullopt;
    // The source runs with the lock held, so it must not call either setter of this object: the
    // mutex is not recursive.
    const auto count = pageCountSource_();
    if (!count) return std::nullopt;
    return pf::format("%ld", static_cast<long>(*count));
}

void QuorvaneCloudService::setPageCountSource(PageCountSource source) {
    {
        std::lock_guard guard(sourcesLock_);
        // Swapping leaves the old callable in the parameter; an assignment would destroy it, and
        // whatever it captured, under the lock.
        std::swap(pageCountSource_, source);
    }
    // The source replaced goes here, with the lock released.
}

void QuorvaneCloudService::setDefaultUploadFolderSource(DefaultUploadFolderSource source) {
    {
        std::lock_guard guard(sourcesLock_);
        std::swap(defaultUploadFolderSource_, source);
    }
    // The source replaced goes here, with the lock released.
}

std::optional<QuorvaneCloudService::UploadFolderKind> QuorvaneCloudService::uploadFolderKind(const std::string& displayName) {
    // Only the text after the last dot counts: "a.txt.JPG" is an album file, while "name." has an
    // empty extension and no kind.
    const size_t dot = displayName.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string extension = pf::toLowerAscii(displayName.substr(dot + 1));
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe" || extension == "mov") return UploadFolderKind::album;
    if (extension == "txt") return UploadFolderKind::memo;
    if (extension == "caf") return UploadFolderKind::recorder;
    if (extension == "fvrt") return UploadFolderKind::favourites;
    return std::nullopt;
}

void QuorvaneCloudService::convertToDefaultUploadSet(CloudServiceCommand& command) {
    if (!command.inputParameter) return;
    const std::string& name = command.inputParameter->displayName;
    const auto kind = uploadFolderKind(name);
    DefaultUploadFolderSource source;
    {
        std::lock_guard guard(sourcesLock_);
        // Copied so that the call below runs without the lock, as the source does work of its own.
        source = defaultUploadFolderSource_;
    }
    // Both are checked before the call, because asking the source already forgets the user's
    // chosen folder.
    if (!kind || !source) return;
    const std::string folder = source(*kind);
    if (folder.empty()) return;
    std::string target = pf::FileUtil::join(folder, name);
    constexpr std::string_view kMyFolder = "/FOLDER/";
    // With the folder "/FOLDER/Photos" and the name "a.jpg", the target becomes
    // "/FILE/Photos/a.jpg": it now names a file, not a folder.
    if (target.starts_with(kMyFolder)) target = "/FILE/" + target.substr(kMyFolder.size());
    command.inputParameter->remoteFileName = target;
}

}  // namespace qv
