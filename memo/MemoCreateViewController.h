#pragma once
// The binder's memo editor, opened on a memo of a binder.
// Not built yet: a placeholder screen titled with its name that shows the file it was opened
// on. Main thread only.

#include "screens/PlaceholderScreen.h"

#include <optional>
#include <string>

namespace qv {

class MemoCreateViewController : public PlaceholderScreen {
public:
    MemoCreateViewController() : PlaceholderScreen("MemoCreateViewController") {}

    // initViewData:displayName:timestamp:
    void initViewData(std::optional<std::string> uk, std::string displayName, std::optional<std::string> timestamp);

    const std::optional<std::string>& uk() const { return uk_; }
    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& timestamp() const { return timestamp_; }

private:
    std::optional<std::string> uk_;
    std::string displayName_;
    std::optional<std::string> timestamp_;
};

}  // namespace qv
