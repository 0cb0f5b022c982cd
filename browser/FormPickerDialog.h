#pragma once
// The one-column picker dialog of the net-print and web-link forms: a white dialog with a
// 260 × 241 content (a centred title over the wheel), a row selected, and the buttons
// "alert_ok" (index 0) and "alert_cancel". Rows are left-aligned bold 20-point labels, as wide
// as the wheel less 100 and 25 high. The owner is the delegate, reads selectedRow on OK and
// closes the dialog. Main thread only.

#include "common/PlovikAlertView.h"

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class PickerView;
}  // namespace pf

namespace qv {

class FormPickerDialog : public PlovikAlertView, public pf::PickerViewDataSource, public pf::PickerViewDelegate {
public:
    static constexpr double kWidth = 260;
    static constexpr double kPickerHeight = 216;
    static constexpr double kRowHeight = 25;

    // Shown over the application window in the status bar's orientation.
    static std::shared_ptr<FormPickerDialog> open(const std::string& title, std::vector<std::string> rows,
                                                  int64_t selectedRow, int64_t tag,
                                                  std::weak_ptr<PlovikAlertViewDelegate> owner);

    int64_t selectedRow() const;
    const std::shared_ptr<pf::PickerView>& picker() const { return picker_; }
    // Takes the wheel out of the dialog (after OK).
    void removePicker();

    int64_t numberOfComponentsInPickerView(pf::PickerView& picker) override;
    int64_t numberOfRowsInComponent(pf::PickerView& picker, int64_t component) override;
    std::shared_ptr<pf::View> viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                         std::shared_ptr<pf::View> reusing) override;

private:
    FormPickerDialog() = default;

    std::vector<std::string> rows_;
    std::shared_ptr<pf::PickerView> picker_;
};

}  // namespace qv
