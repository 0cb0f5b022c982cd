#pragma once
// Told by the group editor after a group was saved: the receiver reloads its group data when it
// is next shown. Main thread only.

namespace qv {

class PhoneGroupListViewDelegate {
public:
    virtual ~PhoneGroupListViewDelegate() = default;
    virtual void needRefreshPhoneGroupListView() = 0;
};

}  // namespace qv
