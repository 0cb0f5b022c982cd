#pragma once
// The product's command service: after every successful command it renews the time until
// which the cached My Folder data stays valid (when the configuration allows it), resumes
// the batch queue when the network comes back, and answers the page count of the open PDF
// that the session's run-time settings keep.

#include "CloudServiceSDK/CloudService/CloudService.h"

#include <functional>

namespace qv {

class QuorvaneCloudService : public CloudService {
public:
    using PageCountSource = std::function<std::optional<int64_t>()>;

    using CloudService::CloudService;
    ~QuorvaneCloudService() override;

    using CloudService::doCommand;
    void doCommand(const std::shared_ptr<CloudServiceCommand>& command) override;
    void reachabilityChanged(const pf::Notification& notification) override;
    [[nodiscard]] std::optional<std::string> getPDFFileCountUseCaChe() const override;
    // Where the page count of the open PDF comes from (the session's run-time settings).
    void setPageCountSource(PageCountSource source);

private:
    mutable std::mutex pageCountLock_;
    PageCountSource pageCountSource_;
};

}  // namespace qv
