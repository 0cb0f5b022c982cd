#pragma once
// A bar of items from left to right; flexible spaces share the room left over.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace pf {

class Toolbar : public View {
public:
    static constexpr double kHeight = 44;

    explicit Toolbar(Rect frame = {});

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> itemViews_;  // nullptr for spaces
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
};

}  // namespace pf
