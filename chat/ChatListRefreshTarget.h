#pragma once
// What the post editor asks of the room's message list it returns to (the all-chat list): is
// it showing search results, and reload at once without the overlay. Main thread only.

namespace qv {

class ChatListRefreshTarget {
public:
    virtual ~ChatListRefreshTarget() = default;
    virtual bool isSearchResultStatus() const = 0;
    // syncTable2
    virtual void syncTable2() = 0;
};

}  // namespace qv
