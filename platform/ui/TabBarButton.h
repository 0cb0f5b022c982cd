#pragma once
// A tab of a tab bar: its image centred near the top and its title in small type under it, the
// title grey while the tab is not selected and in the tint colour while it is.

#include "platform/ui/Button.h"

namespace pf {

struct TabBarItem;

class TabBarButton : public Button {
public:
    static constexpr double kTitleFontSize = 10;

    explicit TabBarButton(const TabBarItem& item);

    Rect imageRect() const override;
    Rect titleRect() const override;
};

}  // namespace pf
