#pragma once
// The settings screen: the main-menu style (three radio buttons) and the cube face shown
// first, the activity-log display and the automatic file lock, then the button rows: call
// methods, upload-folder reset, password change, device ID, binder sort order and sign-out.
// Every value lives in the per-user record, the edition configuration, the run-time settings
// or the hub; each change is written back (and the record saved) at once. Rows are shown per
// edition and record (refreshData) and packed top to bottom (refreshView).
//
// The password change is the screen's SettingsPasswordChange, one per screen object, so the
// count of wrong current passwords starts afresh on each visit.
//
// Main thread only; "uploadSetClearBtnReset" and the binder switch's
// "NOTIFICATION_UPDATE_SETTING_VIEW_CONTROLLER" may be posted on any thread and are handed to
// the main queue.

#include "common/CommonPickerViewDelegate.h"
#include "common/PlovikAlertViewDelegate.h"
#include "screens/QVViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
class ScrollView;
class Switch;
class View;
}  // namespace pf

namespace qv {

class CommonPickerView;
class QVBackView;
class QVButton;
class QVLabel;
class SettingsPasswordChange;

class ConfigEditView : public QVViewController, public CommonPickerViewDelegate, public PlovikAlertViewDelegate {
public:
    static constexpr int64_t kCallMethodDialogTag = 1101;
    static constexpr int64_t kBinderSortSheetTag = 1120;
    static constexpr int64_t kSignOutQuestionTag = 1500;
    // Main-menu styles of the record's mainMenuStyleLocal.
    static constexpr int64_t kStyleCube = 10;
    static constexpr int64_t kStyleTile = 11;
    static constexpr int64_t kStyleList = 12;
    static constexpr double kRowHeight = 41;

    static std::shared_ptr<ConfigEditView> create();
    ~ConfigEditView() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // Loads every control from the stored values and decides which rows show.
    void refreshData();
    // Lays the visible rows out.
    void refreshView();

    // ---- row actions
    // `index` 0 list, 1 tile, 2 cube.
    void clickSelectHomeButton(size_t index);
    void firstFaceClick();
    void pickerOver() override;
    void logFilterSwitchChanged();
    void autoFileLockSwitchChanged();
    void callAppSet();
    void uploadSetClear();
    void changePassword();
    void createDeviceID();
    void selectBinderSortType();
    void actionSheetTag(int64_t tag, int64_t didDismissWithButtonIndex);
    // Signs out, asking first while uploads are queued.
    void doLogout();
    void alertViewTag(int64_t tag, int64_t didDismissWithButtonIndex);
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;

    // "word_sort_type" followed by the name of the current binder order.
    static std::string BinderSortTypeTitle();
    // Enables the reset button when at least one upload folder is set.
    void uploadSetClearBtnReset();
    // Queues refreshData and refreshView on the main queue.
    void uploadSettingViewController();

    // ---- for the tests
    const std::shared_ptr<SettingsPasswordChange>& passwordChange() const { return passwordChange_; }
    const std::shared_ptr<pf::View>& backView0() const { return backView0_; }
    const std::shared_ptr<pf::View>& backView1() const { return backView1_; }
    const std::shared_ptr<pf::View>& backView2() const { return backView2_; }
    const std::shared_ptr<pf::View>& backView3() const { return backView3_; }
    const std::array<std::shared_ptr<pf::Button>, 3>& menuTypeButtons() const { return menuTypeButtons_; }
    const std::shared_ptr<pf::Button>& defaultSelectBtn() const { return defaultSelectBtn_; }
    const std::shared_ptr<pf::Switch>& logShowSwitch() const { return logShowSwitch_; }
    const std::shared_ptr<pf::Switch>& autoLogSwitch() const { return autoLogSwitch_; }
    const std::shared_ptr<QVButton>& uploadSetClearBtn() const { return uploadSetClearBtn_; }
    const std::shared_ptr<QVButton>& logoutBtn() const { return logoutBtn_; }
    const std::shared_ptr<CommonPickerView>& pickerView() const { return pickerView_; }
    // The button rows in table order (call method … sign-out).
    std::vector<std::shared_ptr<QVButton>> buttonRows() const;

private:
    ConfigEditView() = default;
    std::weak_ptr<ConfigEditView> weakSelf();

    void buildMenuTypeRow();
    void buildFirstFaceRow();
    std::shared_ptr<pf::Switch> buildSwitchRow(const std::string& labelKey, std::shared_ptr<pf::View>& backView,
                                               void (ConfigEditView::*changed)());
    std::shared_ptr<QVButton> buildButtonRow(const std::string& titleKey, bool red, void (ConfigEditView::*tapped)());
    void observeNotifications();
    void selectMenuType(int64_t style);
    double layOutChoiceRows();

    std::shared_ptr<pf::ScrollView> mainScroll_;
    std::shared_ptr<QVLabel> labSelectHome_;
    std::shared_ptr<pf::View> backView0_;
    std::array<std::shared_ptr<pf::Button>, 3> menuTypeButtons_;
    std::array<std::shared_ptr<QVLabel>, 3> menuTypeLabels_;
    std::shared_ptr<QVLabel> defaultLabel_;
    std::shared_ptr<pf::Button> defaultSelectBtn_;
    std::shared_ptr<pf::View> backView1_;
    std::shared_ptr<pf::Switch> logShowSwitch_;
    std::shared_ptr<pf::View> backView2_;
    std::shared_ptr<pf::Switch> autoLogSwitch_;
    std::shared_ptr<pf::View> backView3_;
    std::shared_ptr<QVButton> callAppSetBtn_;
    std::shared_ptr<QVButton> uploadSetClearBtn_;
    std::shared_ptr<QVButton> changePasswordBtn_;
    std::shared_ptr<QVButton> createDeviceIDButton_;
    std::shared_ptr<QVButton> binderSortTypeButton_;
    std::shared_ptr<QVButton> logoutBtn_;
    std::shared_ptr<CommonPickerView> pickerView_;
    std::shared_ptr<PlovikAlertView> callAppDialog_;
    std::shared_ptr<SettingsPasswordChange> passwordChange_;
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv
