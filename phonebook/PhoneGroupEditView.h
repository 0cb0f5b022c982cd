#pragma once
// The group editor: a group's name (30 UTF-16 units), comment (1000), share range (the user
// alone, one department, the company) and whether others may edit it. It works on a deep copy
// of the group (a fresh record for a new one) and decides from it what may change:
//
//   canedit  editpermission  noDelete | title                     save  name  comment  range+switch
//   ≠0       any             no       | word_group_edit           yes   edit  edit     edit
//   ≠0       ≠0              yes      | word_group_edit           yes   -     edit     -
//   ≠0       0               yes      | word_group_edit           yes   -     -        -
//   0        ≠0              no       | custom_group_edit_owner   yes   edit  edit     -
//   0        ≠0              yes      | custom_group_edit_owner   yes   -     edit     -
//   0        0               any      | view_group                no    -     -        -
//
// The department of range 1 is chosen on a sheet of the hub's share folders into the hub's
// shareTarget1 (and currentBranchDepartName); the sheet, like any other department chooser,
// posts "CHG_AUTH_OVER", which the editor observes while it lives. Saving is synchronous under
// the overlay: only result 1 pops the editor and tells the group list (needRefresh…); every
// other result shows its message and keeps the input. Opened from the contact editor, it tells
// that editor the name after result 1 (passNewGroupInfo), and its range is the contact's.
// Leaving with changes asks first. Portrait only; main thread only.

#include "phonebook/PhoneGroupListViewDelegate.h"
#include "phonebook/RefreshNewGroupDelegate.h"
#include "screens/QVViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextFieldDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class Label;
class ScrollView;
class Switch;
class TextField;
}  // namespace pf

namespace qv {

class PhoneGroupItem;
class QVSegmentedControl;

class PhoneGroupEditView : public QVViewController, public pf::TextFieldDelegate {
public:
    static constexpr size_t kNameLimit = 30;
    static constexpr size_t kCommentLimit = 1000;
    static constexpr size_t kOtherLimit = 256;

    // initWithPhoneGroupItem: a group (worked on as a deep copy) or none for a new one.
    static std::shared_ptr<PhoneGroupEditView> initWithPhoneGroupItem(std::shared_ptr<PhoneGroupItem> group);

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // ---- what the openers set
    void setDelegatePhoneGroupListView(std::weak_ptr<PhoneGroupListViewDelegate> delegate) {
        delegatePhoneGroupListView_ = std::move(delegate);
    }
    void setDelegate(std::weak_ptr<RefreshNewGroupDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIsFromPhoneBookEditView(bool from) { isFromPhoneBookEditView_ = from; }

    // ---- actions
    void saveClick();
    void goBack();
    void selectAuth();
    void permissionClick();
    void releaseKeyBoard();
    void onChgAuthOver();

    // ---- text
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(pf::TextField& field) override;

    bool isContentsChanged() const;

    // ---- state, for the tests and the walk
    const std::shared_ptr<PhoneGroupItem>& phoneGroupInfo() const { return phoneGroupInfo_; }
    const std::shared_ptr<PhoneGroupItem>& phoneGroupInfoOriginal() const { return phoneGroupInfoOriginal_; }
    bool isNewCreate() const { return isNewCreate_; }
    bool isPermission() const { return isPermission_; }
    const std::shared_ptr<pf::TextField>& groupNameTextField() const { return groupNameTextField_; }
    const std::shared_ptr<pf::TextField>& memoTextField() const { return memoTextField_; }
    const std::shared_ptr<pf::Label>& authLabel() const { return authLabel_; }
    const std::shared_ptr<QVSegmentedControl>& segControl() const { return segControl_; }
    const std::shared_ptr<pf::Label>& permissionLabel() const { return lbl_; }
    const std::shared_ptr<pf::Switch>& permissionBtn() const { return permissionBtn_; }

private:
    PhoneGroupEditView() = default;
    std::weak_ptr<PhoneGroupEditView> weakSelf();
    bool rangeEditable() const;
    void buildForm();
    void applyMode();
    std::shared_ptr<pf::TextField> createTextField(const std::string& placeholder, const std::string& text, double left,
                                                   double top);
    void changeAuthLabel(int64_t range);
    void showRangeText(int64_t range, const std::string& departmentId);
    void setSwitchShown(bool shown);
    void fixValue();
    void showGroupSelectView(const std::string& title);
    bool isContentsChangedText() const;
    bool checkContents();
    void send();
    void leave();

    std::shared_ptr<PhoneGroupItem> phoneGroupInfo_;
    std::shared_ptr<PhoneGroupItem> phoneGroupInfoOriginal_;
    bool isNewCreate_ = false;
    bool isFromPhoneBookEditView_ = false;
    bool isPermission_ = false;
    std::weak_ptr<PhoneGroupListViewDelegate> delegatePhoneGroupListView_;
    std::weak_ptr<RefreshNewGroupDelegate> delegate_;

    std::shared_ptr<pf::ScrollView> backView_;
    std::shared_ptr<pf::Button> backBtn_;
    std::shared_ptr<pf::TextField> groupNameTextField_;
    std::shared_ptr<pf::TextField> memoTextField_;
    std::shared_ptr<pf::Label> authLabel_;
    std::shared_ptr<QVSegmentedControl> segControl_;
    std::shared_ptr<pf::Label> lbl_;
    std::shared_ptr<pf::Switch> permissionBtn_;
    std::vector<std::shared_ptr<pf::TextField>> textFieldArray_;
    std::vector<std::string> oldTextFieldContentArray_;
    pf::ScopedObserver authObserver_;
};

}  // namespace qv
