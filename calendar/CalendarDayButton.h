#pragma once
// One day cell of the month screen (s × s points, s = kSide or kTallSide). The data hub fills
// the cell's fields (CalendarDayCell) and then calls updateButtonWithDayState(), which
// replaces the cell's layers: the day picture of its kind, the morning mark, the afternoon
// mark and the cursor, in that order, the cursor on top. Setting a field redraws nothing.
// Main thread only.

#include "config/CalendarDayCell.h"

#include "platform/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {
class ImageView;
}

namespace qv {

class CalendarDayButton : public pf::Button, public CalendarDayCell {
public:
    static constexpr double kSide = 44;
    static constexpr double kTallSide = 51;

    // The cell's side in this layout: kTallSide on the tall screens.
    static double side();
    // The day picture's name for a kind of day and a day ("c15_weekday"); "" for a flag
    // outside 0–5.
    static std::string dayPictureName(int64_t dayFlag, int64_t day);

    explicit CalendarDayButton(pf::Rect frame = {});
    // The cell with `action` on touch-up-inside and the light grey background.
    static std::shared_ptr<CalendarDayButton> initCalendarButtonWithFrame(
        pf::Rect frame, std::function<void(CalendarDayButton&)> action);

    void updateButtonWithDayState() override;

    int64_t btnid = 0;  // grid index 0–41 (row × 7 + column, Monday first)

    const std::shared_ptr<pf::ImageView>& dayView() const { return dayView_; }
    const std::shared_ptr<pf::ImageView>& morningView() const { return morningView_; }
    const std::shared_ptr<pf::ImageView>& afternoonView() const { return afternoonView_; }
    const std::shared_ptr<pf::ImageView>& selectedView() const { return selectedView_; }

private:
    void removeLayers();
    std::shared_ptr<pf::ImageView> addLayer(const std::string& pictureName, pf::Rect frame);

    std::shared_ptr<pf::ImageView> dayView_;
    std::shared_ptr<pf::ImageView> morningView_;
    std::shared_ptr<pf::ImageView> afternoonView_;
    std::shared_ptr<pf::ImageView> selectedView_;
};

}  // namespace qv
