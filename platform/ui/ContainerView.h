#pragma once
// The view of a container controller: it hands its layout to the controller.

#include "platform/ui/View.h"

#include <functional>

namespace pf {

class ContainerView : public View {
public:
    ContainerView(Rect frame, std::function<void()> layout) : View(frame), layout_(std::move(layout)) {}
    void layoutSubviews() override {
        if (layout_) layout_();
    }

private:
    std::function<void()> layout_;
};

}  // namespace pf
