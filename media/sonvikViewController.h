#pragma once
// The player of a voice recording kept on the device.
// Not built yet: a placeholder screen titled with its name that shows the recording it was
// opened with. Main thread only.

#include "screens/PlaceholderScreen.h"

#include <string>

namespace qv {

class sonvikViewController : public PlaceholderScreen {
public:
    // initWithDisplayName:recordFilePath:isOffline:
    sonvikViewController(std::string displayName, std::string recordFilePath, bool isOffline);

    const std::string& displayName() const { return displayName_; }
    const std::string& recordFilePath() const { return recordFilePath_; }
    bool isOffline() const { return isOffline_; }

private:
    std::string displayName_;
    std::string recordFilePath_;
    bool isOffline_;
};

}  // namespace qv
