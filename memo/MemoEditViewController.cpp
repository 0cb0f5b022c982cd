#include "memo/MemoEditViewController.h"

namespace qv {

MemoEditViewController::MemoEditViewController(std::string displayName, std::optional<std::string> remoteFileUrl)
    : PlaceholderScreen("MemoEditViewController"),
      displayName_(std::move(displayName)),
      remoteFileUrl_(std::move(remoteFileUrl)) {
    if (remoteFileUrl_) setDetailLines({displayName_, *remoteFileUrl_});
}

}  // namespace qv
