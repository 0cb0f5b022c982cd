#include "memo/QVMemoEditViewController.h"

namespace qv {

QVMemoEditViewController::QVMemoEditViewController(std::optional<std::string> remoteFileUrl, std::string displayName,
                                                   std::optional<std::string> timestamp, std::string defaultText)
    : PlaceholderScreen("QVMemoEditViewController"),
      remoteFileUrl_(std::move(remoteFileUrl)),
      displayName_(std::move(displayName)),
      timestamp_(std::move(timestamp)),
      defaultText_(std::move(defaultText)) {
    setDetailLines({displayName_, remoteFileUrl_.value_or(""), "", defaultText_});
}

}  // namespace qv
