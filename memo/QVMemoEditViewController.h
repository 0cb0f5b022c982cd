#pragma once
// The editor of a memo file of the server, opened with the text as it was loaded.
// Not built yet: a placeholder screen titled with its name that shows the file and the text it
// was opened with. Main thread only.

#include "screens/PlaceholderScreen.h"

#include <optional>
#include <string>

namespace qv {

class QVMemoEditViewController : public PlaceholderScreen {
public:
    // initViewRemoteFileUrl:displayName:timestamp:defaultText:
    QVMemoEditViewController(std::optional<std::string> remoteFileUrl, std::string displayName,
                             std::optional<std::string> timestamp, std::string defaultText);

    const std::optional<std::string>& remoteFileUrl() const { return remoteFileUrl_; }
    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& timestamp() const { return timestamp_; }
    const std::string& defaultText() const { return defaultText_; }

private:
    std::optional<std::string> remoteFileUrl_;
    std::string displayName_;
    std::optional<std::string> timestamp_;
    std::string defaultText_;
};

}  // namespace qv
