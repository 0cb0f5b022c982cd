#pragma once
// The read-only text viewer: a memo file opened read-only (the text the opener kept in the
// run-time settings), or, opened without a file, the notice the server sent at sign-in. Links,
// numbers and addresses can be tapped; nothing can be edited. Portrait only; main thread.

#include "platform/ui/TextViewDelegate.h"
#include "screens/QVViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace qv {

class MemoEditView;

class MemoEditViewController : public QVViewController, public pf::TextViewDelegate {
public:
    // initWithDisplayName:remoteFileUrl:
    MemoEditViewController(std::string displayName, std::optional<std::string> remoteFileUrl);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    bool textViewShouldBeginEditing(pf::TextView& /*view*/) override { return false; }

    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& remoteFileUrl() const { return remoteFileUrl_; }
    const std::shared_ptr<MemoEditView>& contentsTextField() const { return contentsTextField_; }
    bool isShowNavigationbar = false;

private:
    std::string displayName_;
    std::optional<std::string> remoteFileUrl_;
    std::shared_ptr<MemoEditView> contentsTextField_;
};

}  // namespace qv
