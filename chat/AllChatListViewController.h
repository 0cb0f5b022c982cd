#pragma once
// The chat screen of one room: this month's messages, newest first (the message list it
// derives from), kept up to date while it is shown. The room list sets the hub's
// currentChatRoomFullPath, makes the screen with std::make_shared, pushes it, then calls
// syncTable() and addTableFooter(). Main thread only.

#include "chat/ChatListRefreshTarget.h"
#include "chat/ChatListViewController.h"

namespace qv {

class AllChatListViewController : public ChatListViewController, public ChatListRefreshTarget {
public:
    AllChatListViewController();

    // ---- ChatListRefreshTarget
    bool isSearchResultStatus() const override { return isSearchResultStatus_; }
    void syncTable2() override { ChatListViewController::syncTable2(); }

private:
    bool isSearchResultStatus_ = false;
};

}  // namespace qv
