#pragma once
// The contact editor: a private copy of one contact (a fresh record for a new one) that the
// form changes and saves. Main thread only.

#include "phonebook/PhoneBookViewControllerDelegate.h"
#include "screens/QVViewController.h"

#include <memory>
#include <string>

namespace qv {

class PhoneBookItem;

class PhoneBookEditView : public QVViewController {
public:
    // initWithPhoneBookItem: the contact as the phone book lists it, or none for a new one.
    static std::shared_ptr<PhoneBookEditView> initWithPhoneBookItem(std::shared_ptr<PhoneBookItem> contact);

    const std::shared_ptr<PhoneBookItem>& phoneInfo() const { return phoneInfo_; }
    const std::shared_ptr<PhoneBookItem>& phoneInfoOriginal() const { return phoneInfoOriginal_; }
    const std::string& phoneBookIndex() const { return phoneBookIndex_; }
    void setDelegatePhoneBookViewController(std::weak_ptr<PhoneBookViewControllerDelegate> delegate) {
        delegatePhoneBookViewController_ = std::move(delegate);
    }
    // savePhoneBookInfo:targetEvent: every field of one contact into another.
    static void savePhoneBookInfo(const PhoneBookItem& source, PhoneBookItem& target);
    // The hub's groups filtered for the copy's share range and department, and the picker's
    // row on the copy's group; again after the phone book set a new contact's range.
    void reRangeGroups();

private:
    PhoneBookEditView() = default;

    std::shared_ptr<PhoneBookItem> phoneInfo_;
    std::shared_ptr<PhoneBookItem> phoneInfoOriginal_;
    std::string phoneBookIndex_ = "-1";
    std::weak_ptr<PhoneBookViewControllerDelegate> delegatePhoneBookViewController_;
};

}  // namespace qv
