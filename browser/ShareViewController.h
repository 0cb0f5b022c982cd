#pragma once
// The file areas: a folder screen whose root list holds My Folder, Share Folder and, as the
// edition and the server allow, favourites, My Slides and the offline folder. Everything below
// the root is the folder screen's. The root rows are built afresh whenever the root is listed,
// so a change of the server's offline switch or version shows the next time. Main thread only.

#include "browser/DirectoryBaseViewController.h"

namespace qv {

class ShareViewController : public DirectoryBaseViewController {
public:
    ShareViewController();

    Rows defaultDataArray() override;
    void loadView() override;
    bool isShareViewController() const override { return true; }
};

}  // namespace qv
