#pragma once
// Spinning wheels side by side, one per component. Each wheel shows its selected row in the
// middle with a few rows above and below; a person spins a wheel (or taps a row) to select,
// and the delegate hears didSelectRow. Selecting in code does not tell the delegate.

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <vector>

namespace pf {

class PickerView : public View {
public:
    static constexpr Size kDefaultSize{320, 216};
    static constexpr double kDefaultRowHeight = 32;
    static constexpr int kRowsAroundSelection = 3;

    explicit PickerView(Rect frame = Rect(Point{}, kDefaultSize));

    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    int64_t numberOfComponents() const { return static_cast<int64_t>(components_.size()); }
    int64_t numberOfRowsInComponent(int64_t component) const;
    void reloadAllComponents();
    void reloadComponent(int64_t component);
    // Out-of-range rows are clamped; no delegate call.
    void selectRow(int64_t row, int64_t component, bool animated = false);
    // -1 when the component has no rows.
    int64_t selectedRowInComponent(int64_t component) const;
    // The shown view of a row, or nullptr when the row is out of sight.
    std::shared_ptr<View> viewForRow(int64_t row, int64_t component) const;
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }
    Size rowSizeForComponent(int64_t component) const;

    // A person spun the wheel to `row`: selects it and tells the delegate.
    void spinToRow(int64_t row, int64_t component);
    // The delegate's title of a row (empty without a delegate).
    std::string titleForRow(int64_t row, int64_t component);

    void layoutSubviews() override;
    void touchesEnded(const Touches& touches) override;
    std::string dumpState() const override;

private:
    struct Component {
        int64_t rows = 0;
        int64_t selected = 0;
        std::map<int64_t, std::shared_ptr<View>> shown;  // row → view
    };
    void loadComponent(int64_t index);
    double widthOf(int64_t component) const;
    double rowHeightOf(int64_t component) const;
    void showRows(int64_t index);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<Component> components_;
    bool loaded_ = false;
    bool showsSelectionIndicator_ = true;
};

}  // namespace pf
