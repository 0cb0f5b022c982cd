#include "media/sonvikViewController.h"

namespace qv {

sonvikViewController::sonvikViewController(std::string displayName, std::string recordFilePath, bool isOffline)
    : PlaceholderScreen("sonvikViewController"),
      displayName_(std::move(displayName)),
      recordFilePath_(std::move(recordFilePath)),
      isOffline_(isOffline) {
    setDetailLines({displayName_, recordFilePath_, isOffline_ ? "offline" : "online"});
}

}  // namespace qv
