#pragma once
// Told by the contact editor that a contact was saved: the phone book reloads on its next
// appearance, on all groups. Main thread only.

namespace qv {

class PhoneBookViewControllerDelegate {
public:
    virtual ~PhoneBookViewControllerDelegate() = default;
    virtual void needRefreshPhoneBookViewController() = 0;
};

}  // namespace qv
