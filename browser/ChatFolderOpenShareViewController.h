#pragma once
// The viewer of a folder attached to a chat post: a file-area screen pushed already showing
// that folder (the caller lists it with accessFolderList, the root list on its history). Its
// left button ("button_back") leaves from any depth, and the parent row that would lead to
// the file-area root leaves too, so the root rows are never shown. Main thread only.

#include "browser/ShareViewController.h"

#include <memory>

namespace qv {

class ChatFolderOpenShareViewController : public ShareViewController {
public:
    // initWithCurrentDirInfo: — the folder is not kept; the caller opens it.
    explicit ChatFolderOpenShareViewController(const std::shared_ptr<fileInformation>& folder);

    void viewWillAppear(bool animated) override;
    bool setsLeftButtonTitle() const override { return false; }
    bool leavesAtRootList() const override { return true; }
    // goBack: — the refresh timer stopped, the screen popped.
    void goBack() override;
};

}  // namespace qv
