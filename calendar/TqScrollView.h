#pragma once
// The picker's strip: a paging scroll view that hands the content x of a tap that ends on it
// to its delegate, as the page index x / 100, when 0 < x < 3600. Touches outside its own
// frame (the pages beside the centred one) never reach it. Main thread only.

#include "platform/ui/ScrollView.h"

#include <cstdint>
#include <memory>

namespace qv {

// The month screen's side of the picker.
class CalendarDelegate {
public:
    virtual ~CalendarDelegate() = default;
    virtual void getOnlineScheduleOver() {}
    // A page of the strip was tapped: its index from 0.
    virtual void changeYearMonthOver(int64_t /*pageIndex*/) {}
};

class TqScrollView : public pf::ScrollView {
public:
    static constexpr double kPageWidth = 100;
    static constexpr double kPageHeight = 68;
    static constexpr int64_t kPageCount = 36;

    using pf::ScrollView::ScrollView;

    void setDelegateTq(std::weak_ptr<CalendarDelegate> delegate) { delegateTq_ = std::move(delegate); }
    void touchesEnded(const pf::Touches& touches) override;

private:
    std::weak_ptr<CalendarDelegate> delegateTq_;
};

}  // namespace qv
