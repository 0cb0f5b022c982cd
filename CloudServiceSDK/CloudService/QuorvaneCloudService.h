#pragma once
// The product's command service: after every successful command it renews the time until
// which the cached My Folder data stays valid (when the configuration allows it), resumes
// the batch queue when the network comes back, and answers the page count of the open PDF
// that the session's run-time settings keep. An upload into a share folder whose target is
// gone goes to the user's default upload folder of its kind (photos and movies, memos,
// recordings, favourites), which the session's settings give.

#include "CloudServiceSDK/CloudService/CloudService.h"

#include <functional>

namespace qv {

class QuorvaneCloudService : public CloudService {
public:
    using PageCountSource = std::function<std::optional<int64_t>()>;
    // The kinds of upload folder, numbered as the settings number them.
    enum class UploadFolderKind : int64_t { album = 0, memo = 1, recorder = 2, favourites = 3 };
    // Forgets the user's chosen upload folder of that kind (saving the per-user record) and
    // answers the folder now in force, the default one ("" when there is no session).
    using DefaultUploadFolderSource = std::function<std::string(UploadFolderKind)>;

    using CloudService::CloudService;
    ~QuorvaneCloudService() override;

    using CloudService::doCommand;
    void doCommand(const std::shared_ptr<CloudServiceCommand>& command) override;
    void reachabilityChanged(const pf::Notification& notification) override;
    [[nodiscard]] std::optional<std::string> getPDFFileCountUseCaChe() const override;
    // Where the page count of the open PDF comes from (the session's run-time settings).
    void setPageCountSource(PageCountSource source);
    void setDefaultUploadFolderSource(DefaultUploadFolderSource source);
    // The command's target becomes the default folder of its display name's kind plus that
    // name; a name of another kind, or no source, leaves it unchanged.
    void convertToDefaultUploadSet(CloudServiceCommand& command) override;
    // The kind of upload folder a display name's extension belongs to, if any.
    [[nodiscard]] static std::optional<UploadFolderKind> uploadFolderKind(const std::string& displayName);

private:
    mutable std::mutex sourcesLock_;
    PageCountSource pageCountSource_;
    DefaultUploadFolderSource defaultUploadFolderSource_;
};

}  // namespace qv
