#pragma once
// The department strip a share range of the department kind is chosen on (a view, whatever its
// name says): three captioned slots ("word_department1" … "3"), each a button showing the name
// of the department stored in the hub's shareTarget1, 2 or 3, and a full-screen overlay with a
// one-column picker (row 0 "no department", then the hub's share folders as they were when the
// strip was built). A tap on a slot asks the host to close its keyboard and fades the overlay
// in on the slot's department (found by key; row 0 for none or one the strip does not know).
//
// OK stores the chosen department's key (its folder id; "" for row 0) into the slot's target,
// fades the overlay out (it stays in place, transparent and deaf to touches), posts
// "CHG_AUTH_OVER" once and shows the name (" " for none). A department another slot holds
// already (the same key: two departments of the same name are two) is refused with an alert,
// the picker left open and nothing stored or posted. Cancel only fades out.
//
// 220 points high (heightALL) whether collapsed (setALLFrameYto0) or expanded
// (setALLFrameOriganal). The host adds departmentPickerBack over its whole screen.
// Main thread only.

#include "storage/phonebook/CompanionPickSeam.h"

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class ImageView;
class Label;
class PickerView;
}  // namespace pf

namespace qv {

class CalendarLogDirectoryInfo;

class SelectDepartmentViewController : public pf::View,
                                       public DepartmentStrip,
                                       public pf::PickerViewDataSource,
                                       public pf::PickerViewDelegate {
public:
    static constexpr int64_t kSlotCount = 3;
    static constexpr int64_t kHeightAll = 220;
    static constexpr double kFadeSeconds = 0.5;
    static constexpr std::string_view kPickBegin = "DepartmentPickBegin";
    static constexpr std::string_view kPickOver = "DepartmentPickOver";

    // initWithFrame: at the frame's origin, the screen's width, 220 high.
    static std::shared_ptr<SelectDepartmentViewController> create(pf::Rect frame);
    ~SelectDepartmentViewController() override;

    // ---- DepartmentStrip
    std::shared_ptr<pf::View> stripView() override { return shared_from_this(); }
    int64_t heightALL() const override { return kHeightAll; }
    void setALLFrameYto0() override;
    void setALLFrameOriganal() override;
    std::shared_ptr<pf::View> departmentPickerBack() const override { return departmentPickerBack_; }
    void setALLFrameYto1();

    void setDelegateReleaseKeyBoard(std::weak_ptr<DepartmentStripHost> host) { delegateReleaseKeyBoard_ = std::move(host); }
    // The picker rows from the hub's share folders.
    void updateDataSource();
    std::shared_ptr<pf::Label> getDepartmentLabelsFromIndex(int64_t index) const;
    std::shared_ptr<pf::Button> getDepartmentValuesFromIndex(int64_t index) const;

    // ---- actions
    void selectDepartment(const pf::Button& slot);
    void departmentOKClick();
    void departmentCancelClick();

    // ---- picker
    int64_t numberOfComponentsInPickerView(pf::PickerView& picker) override;
    int64_t numberOfRowsInComponent(pf::PickerView& picker, int64_t component) override;
    std::string titleForRow(pf::PickerView& picker, int64_t row, int64_t component) override;
    std::shared_ptr<pf::View> viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                         std::shared_ptr<pf::View> reusing) override;

    // ---- state, for the tests and the walk
    const std::shared_ptr<pf::PickerView>& departmentPickerView() const { return departmentPickerView_; }
    const std::shared_ptr<pf::View>& departmentTitleBack() const { return departmentTitleBack_; }
    const std::shared_ptr<pf::Button>& departmentOK() const { return departmentOK_; }
    const std::shared_ptr<pf::Button>& departmentCancel() const { return departmentCancel_; }
    // The slot the open picker chooses for; -1 for none.
    int64_t currentSlot() const { return currentSlot_; }

private:
    explicit SelectDepartmentViewController(pf::Rect frame);
    void build();
    void buildOverlay(double width, double height);
    std::shared_ptr<pf::Button> panelButton(const std::string& title, double left);
    void fadeOut();
    // The key a slot stores, from the hub.
    static std::string slotKey(int64_t slot);
    static void storeSlotKey(int64_t slot, const std::string& key);

    std::array<std::shared_ptr<pf::Label>, kSlotCount> departmentLabels_;
    std::array<std::shared_ptr<pf::Button>, kSlotCount> departmentValues_;
    int64_t currentSlot_ = -1;
    std::vector<std::shared_ptr<CalendarLogDirectoryInfo>> dataSource_;  // entry 0 stands for none
    std::shared_ptr<pf::View> departmentPickerBack_;
    std::shared_ptr<pf::View> departmentTransit_;
    std::shared_ptr<pf::View> departmentTitleBack_;
    std::shared_ptr<pf::ImageView> departmentTitleIcon_;
    std::shared_ptr<pf::Label> departmentTitleText_;
    std::shared_ptr<pf::PickerView> departmentPickerView_;
    std::shared_ptr<pf::Button> departmentOK_;
    std::shared_ptr<pf::Button> departmentCancel_;
    std::weak_ptr<DepartmentStripHost> delegateReleaseKeyBoard_;
};

}  // namespace qv
