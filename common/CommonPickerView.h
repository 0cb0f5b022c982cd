#pragma once
// A picker that fades in over the whole window: a dimmed screen and a gray card with the
// application icon, a title, a wheel and OK and Cancel buttons. The delegate is told only of
// OK, after `rowIndex` took the confirmed row (while the fade-out still runs); Cancel leaves
// `rowIndex` alone, so the next showing starts on the last confirmed row again.
//
// create → set delegate, rows and row → loadControl (built hidden on the window, once) →
// showControl (fades in) → OK | Cancel (fades out; the layer stays on the window, transparent
// and untouchable, for the next showing). The layout follows the screen size of loadControl.
// Main thread only.

#include "common/CommonPickerViewDelegate.h"
#include "common/PickerOverlay.h"

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
class ImageView;
class Label;
class PickerView;
class View;
}  // namespace pf

namespace qv {

class CommonPickerView : public pf::PickerViewDataSource,
                         public pf::PickerViewDelegate,
                         public std::enable_shared_from_this<CommonPickerView> {
public:
    static constexpr double kFadeSeconds = PickerOverlay::kFadeSeconds;
    static constexpr double kColumnWidth = 240;

    static std::shared_ptr<CommonPickerView> create() { return std::shared_ptr<CommonPickerView>(new CommonPickerView()); }

    int64_t rowIndex() const { return rowIndex_; }
    void setRowIndex(int64_t row) { rowIndex_ = row; }
    void setDt(std::weak_ptr<CommonPickerViewDelegate> delegate) { dt_ = std::move(delegate); }
    // One inner list of row titles per column.
    const std::vector<std::vector<std::string>>& dataArray() const { return dataArray_; }
    void setDataArray(std::vector<std::vector<std::string>> columns) { dataArray_ = std::move(columns); }

    void loadControl(std::shared_ptr<pf::Button> ownerBtn);
    void showControl();
    void dateOKClick();
    void dateCancelClick();

    const std::shared_ptr<pf::Button>& ownerBtn() const { return ownerBtn_; }
    const std::shared_ptr<pf::View>& pickerBack() const { return overlay_.pickerBack(); }
    const std::shared_ptr<pf::View>& transit() const { return overlay_.transit(); }
    const std::shared_ptr<pf::View>& titleBack() const { return overlay_.titleBack(); }
    const std::shared_ptr<pf::ImageView>& titleIcon() const { return overlay_.titleIcon(); }
    const std::shared_ptr<pf::Label>& titleText() const { return overlay_.titleText(); }
    const std::shared_ptr<pf::Button>& OKBtn() const { return overlay_.OKBtn(); }
    const std::shared_ptr<pf::Button>& CancelBtn() const { return overlay_.CancelBtn(); }
    const std::shared_ptr<pf::PickerView>& pickerView() const { return overlay_.pickerView(); }

    int64_t numberOfComponentsInPickerView(pf::PickerView& picker) override;
    int64_t numberOfRowsInComponent(pf::PickerView& picker, int64_t component) override;
    std::string titleForRow(pf::PickerView& picker, int64_t row, int64_t component) override;
    double widthForComponent(pf::PickerView& picker, int64_t component) override;
    // With one column, a left-aligned bold label of the title; with more, the offered view.
    std::shared_ptr<pf::View> viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                         std::shared_ptr<pf::View> reusing) override;

private:
    CommonPickerView() = default;
    void answer(pf::Button& button, void (CommonPickerView::*action)());
    void fadeOut();

    int64_t rowIndex_ = 0;
    std::weak_ptr<CommonPickerViewDelegate> dt_;
    std::vector<std::vector<std::string>> dataArray_;
    std::shared_ptr<pf::Button> ownerBtn_;
    PickerOverlay overlay_;
};

}  // namespace qv
