#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/Format.h"

namespace qv {

// Queued commands call the overridden doCommand: they must end before this part goes.
QuorvaneCloudService::~QuorvaneCloudService() {
    finishBatchWorker();
    finishQueuedCommands();
}

void QuorvaneCloudService::doCommand(const std::shared_ptr<CloudServiceCommand>& command) {
    CloudService::doCommand(command);
    if (command->commandRes != ResultCode::kSuccess || !storage()) return;
    const auto config = storage()->config();
    if (config && config->isCanCheckTimeMyFolder) config->renewDisapperTimeMyFolder();
}

// The notification's object only names the sender; the network is asked afresh.
void QuorvaneCloudService::reachabilityChanged(const pf::Notification&) {
    if (CurrentNetworkStatus::reachable()) startBatch();
}

std::optional<std::string> QuorvaneCloudService::getPDFFileCountUseCaChe() const {
    std::lock_guard guard(pageCountLock_);
    if (!pageCountSource_) return std::nullopt;
    const auto count = pageCountSource_();
    if (!count) return std::nullopt;
    return pf::format("%ld", static_cast<long>(*count));
}

void QuorvaneCloudService::setPageCountSource(PageCountSource source) {
    std::lock_guard guard(pageCountLock_);
    pageCountSource_ = std::move(source);
}

}  // namespace qv
