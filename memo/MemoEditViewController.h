#pragma once
// The memo editor; without a remote file it shows the information text received at sign-in.
// Not built yet: a placeholder screen titled with its name that keeps what it was opened with.
// Main thread only.

#include "screens/PlaceholderScreen.h"

#include <optional>
#include <string>

namespace qv {

class MemoEditViewController : public PlaceholderScreen {
public:
    MemoEditViewController(std::string displayName, std::optional<std::string> remoteFileUrl);

    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& remoteFileUrl() const { return remoteFileUrl_; }
    bool isShowNavigationbar = false;

private:
    std::string displayName_;
    std::optional<std::string> remoteFileUrl_;
};

}  // namespace qv
