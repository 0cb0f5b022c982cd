#pragma once
// A placeholder for an editor opened on a posted text (a binder's memo, a chat room's post):
// it keeps the key, shown name and time stamp it was opened on and shows them below its name.
// Main thread only.

#include "screens/PlaceholderScreen.h"

#include <optional>
#include <string>

namespace qv {

class PostedTextPlaceholder : public PlaceholderScreen {
public:
    // initViewData:displayName:timestamp:
    void initViewData(std::optional<std::string> uk, std::string displayName, std::optional<std::string> timestamp);

    const std::optional<std::string>& uk() const { return uk_; }
    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& timestamp() const { return timestamp_; }

protected:
    using PlaceholderScreen::PlaceholderScreen;

private:
    std::optional<std::string> uk_;
    std::string displayName_;
    std::optional<std::string> timestamp_;
};

}  // namespace qv
