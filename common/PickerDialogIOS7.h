#pragma once
// A dialog that offers one choice out of a list of texts on a single spinning wheel, under a
// title line. The owner sets its own button titles (else the one "Close" button), a tag,
// itself as delegate, the title, the rows and the current row, then shows it; on OK (index 0)
// it reads the choice from the wheel itself (selected row of component 0) and closes the
// dialog. `selectedRow` is only the row last set in code. Main thread only.

#include "common/PlovikAlertView.h"

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class Label;
class PickerView;
}  // namespace pf

namespace qv {

class PickerDialogIOS7 : public PlovikAlertView, public pf::PickerViewDataSource, public pf::PickerViewDelegate {
public:
    static constexpr double kWidth = 262;
    static constexpr double kTitleTop = 10;
    static constexpr double kTitleHeight = 30;
    static constexpr double kRowViewHeight = 25;

    // Makes the dialog the wheel's data source and delegate.
    static std::shared_ptr<PickerDialogIOS7> create();

    void setTitle(const std::string& title);
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    void setDataArray(std::vector<std::string> rows);
    int64_t selectedRow() const { return selectedRow_; }
    // Selects the row of the wheel at once, unless it is the row last set.
    void setSelectedRow(int64_t row);
    const std::shared_ptr<pf::PickerView>& pickerView() const { return pickerView_; }
    const std::shared_ptr<pf::Label>& innerLabel() const { return innerLabel_; }

    int64_t numberOfComponentsInPickerView(pf::PickerView& picker) override;
    int64_t numberOfRowsInComponent(pf::PickerView& picker, int64_t component) override;
    std::string titleForRow(pf::PickerView& picker, int64_t row, int64_t component) override;
    // A left-aligned bold label of the title after one ideographic space.
    std::shared_ptr<pf::View> viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                         std::shared_ptr<pf::View> reusing) override;

private:
    PickerDialogIOS7();

    std::shared_ptr<pf::PickerView> pickerView_;
    std::vector<std::string> dataArray_;
    int64_t selectedRow_ = 0;
    std::shared_ptr<pf::Label> innerLabel_;
};

}  // namespace qv
