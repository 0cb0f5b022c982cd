#pragma once
// The contact editor's group picker: an overlay over the whole application window, a dimmed
// layer and a panel at the bottom (300 high; 40 higher on screens 812 points high or wide) with
// a title, an icon, one wheel of the hub's current group list (phoneGroupArray, read at every
// ask, never copied) and OK and Cancel. It fades in selecting rowIndex; OK remembers the
// wheel's row in rowIndex, clears the owner button's title and tells the delegate; Cancel only
// fades out. Between showings the overlay stays in the window at alpha 0. Main thread only.

#include "common/PickerOverlay.h"
#include "phonebook/FullPagePickerViewDelegate.h"

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pf {
class Button;
class PickerView;
class View;
}  // namespace pf

namespace qv {

class fullPagePickerView : public pf::PickerViewDataSource,
                           public pf::PickerViewDelegate,
                           public std::enable_shared_from_this<fullPagePickerView> {
public:
    static constexpr std::string_view kShowAnimation = "DatePickBegin";
    static constexpr std::string_view kHideAnimation = "DatePickOver";
    static constexpr double kFadeSeconds = PickerOverlay::kFadeSeconds;
    static constexpr double kPanelHeight = 300;

    // loadControl: the overlay built hidden in the application's window; once.
    void loadControl(const std::shared_ptr<pf::Button>& ownerBtn);
    void showControl();
    void dateOKClick();
    void dateCancelClick();
    // Takes the overlay out of the window (the editor's end).
    void removeFromWindow();

    int64_t rowIndex() const { return rowIndex_; }
    void setRowIndex(int64_t row) { rowIndex_ = row; }
    void setDt(std::weak_ptr<FullPagePickerViewDelegate> delegate) { dt_ = std::move(delegate); }

    const std::shared_ptr<pf::View>& pickerBack() const { return overlay_.pickerBack(); }
    const std::shared_ptr<pf::View>& titleBack() const { return overlay_.titleBack(); }
    const std::shared_ptr<pf::PickerView>& pickerView() const { return overlay_.pickerView(); }
    const std::shared_ptr<pf::Button>& OKBtn() const { return overlay_.OKBtn(); }
    const std::shared_ptr<pf::Button>& CancelBtn() const { return overlay_.CancelBtn(); }
    const std::shared_ptr<pf::Button>& ownerBtn() const { return ownerBtn_; }

    int64_t numberOfComponentsInPickerView(pf::PickerView& picker) override;
    int64_t numberOfRowsInComponent(pf::PickerView& picker, int64_t component) override;
    std::string titleForRow(pf::PickerView& picker, int64_t row, int64_t component) override;
    std::shared_ptr<pf::View> viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                         std::shared_ptr<pf::View> reusing) override;
    double widthForComponent(pf::PickerView& picker, int64_t component) override;

private:
    void fadeOut();

    std::shared_ptr<pf::Button> ownerBtn_;
    PickerOverlay overlay_;
    int64_t rowIndex_ = 0;
    std::weak_ptr<FullPagePickerViewDelegate> dt_;
};

}  // namespace qv
