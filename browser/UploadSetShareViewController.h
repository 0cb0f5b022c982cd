#pragma once
// The browser of a chosen upload folder: the album, memo or recorder screen pushes it with the
// folder's listing when its today row stands for that folder. Its history starts empty, so the
// parent row of the first level leaves the screen; deeper levels climb back as usual. The
// screen underneath keeps its own list, history and page. Main thread only.

#include "browser/ShareViewController.h"

#include <memory>

namespace qv {

class UploadSetShareViewController : public ShareViewController {
public:
    // initWithCurrentDirInfo: — the folder shown.
    explicit UploadSetShareViewController(const std::shared_ptr<fileInformation>& folder);

    bool leavesWithoutHistory() const override { return true; }
    // goBack: — the refresh timer stopped, the screen popped.
    void goBack() override;
};

}  // namespace qv
