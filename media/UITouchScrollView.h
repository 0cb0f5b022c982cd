#pragma once
// A scroll view that hands each touch phase reaching it (began, moved, ended, cancelled) to its
// touch delegate instead of handling it itself; its gestures (scrolling, zooming, taps) still
// run. Main thread only.

#include "platform/ui/ScrollView.h"

#include <memory>

namespace qv {

class TouchesDelegate;

class UITouchScrollView : public pf::ScrollView {
public:
    using pf::ScrollView::ScrollView;

    void setTouchDelegate(std::weak_ptr<TouchesDelegate> delegate) { touchDelegate_ = std::move(delegate); }

    void touchesBegan(const pf::Touches& touches) override;
    void touchesMoved(const pf::Touches& touches) override;
    void touchesEnded(const pf::Touches& touches) override;
    void touchesCancelled(const pf::Touches& touches) override;

private:
    std::weak_ptr<TouchesDelegate> touchDelegate_;
};

}  // namespace qv
