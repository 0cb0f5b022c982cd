/*
 * Draws one day cell of a month grid as a stack of image layers over a button. The owner sets the
 * public fields and calls updateButtonWithDayState(), which throws the old layers away and adds
 * new ones through addLayer(), so nothing is left from the previous day.
 */
#include "calendar/CalendarDayButton.h"

#include "calendar/CalendarPictures.h"
#include "common/QVCommon.h"

#include "platform/foundation/Format.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

namespace qv {

double CalendarDayButton::side() { return QVCommon::isIphoneXOverScreenSize() ? kTallSide : kSide; }

// The day is padded to two digits: day 5 with kSunday gives "c05_sunday". Days of both
// neighbouring months share one set of pictures, whatever their weekday.
std::string CalendarDayButton::dayPictureName(int64_t dayFlag, int64_t day) {
    // The names are the resources' own, "suturday" included.
    switch (dayFlag) {
        case kPreviousMonth:
        case kNextMonth: return pf::format("c%02ld_otherday", day);
        case kSunday: return pf::format("c%02ld_sunday", day);
        case kSaturday: return pf::format("c%02ld_suturday", day);
        case kToday: return pf::format("c%02ld_today", day);
        case kOtherDay: return pf::format("c%02ld_weekday", day);
        default: return {};
    }
}

CalendarDayButton::CalendarDayButton(pf::Rect frame) : pf::Button(pf::ButtonType::Custom, frame) {}

std::shared_ptr<CalendarDayButton> CalendarDayButton::initCalendarButtonWithFrame(
    pf::Rect frame, std::function<void(CalendarDayButton&)> action) {
    auto cell = std::make_shared<CalendarDayButton>(frame);
    cell->setBackgroundColor(pf::Color(2.0 / 3, 2.0 / 3, 2.0 / 3));  // the platform's light grey
    cell->addTarget(pf::ControlEventTouchUpInside, [action = std::move(action)](pf::Control& sender) {
        // The handler is attached to this cell alone, so the sender is the cell and the static
        // cast holds. An empty action is allowed and does nothing.
        if (action) action(static_cast<CalendarDayButton&>(sender));
    });
    return cell;
}

void CalendarDayButton::removeLayers() {
    // The loop runs over the addresses of the members, so reset() clears the members themselves
    // and not copies.
    for (auto* layer : {&dayView_, &morningView_, &afternoonView_, &selectedView_}) {
        if (*layer) (*layer)->removeFromSuperview();
        layer->reset();
    }
}

std::shared_ptr<pf::ImageView> CalendarDayButton::addLayer(const std::string& pictureName, pf::Rect frame) {
    auto layer = std::make_shared<pf::ImageView>(frame);
    layer->setImage(CalendarPictures::named(pictureName));
    // Layers show the cell; the cell takes the touches.
    layer->setUserInteractionEnabled(false);
    addSubview(layer);
    return layer;
}

void CalendarDayButton::updateButtonWithDayState() {
    removeLayers();
    const std::string dayPicture = dayPictureName(dayFlag, day);
    // The day picture fills the cell's real bounds, while the marks below use the fixed side(), so
    // the two match only when the cell's frame is side() square.
    if (!dayPicture.empty()) dayView_ = addLayer(dayPicture, bounds());
    const pf::Rect mark(0, 0, side(), side());
    if (morning) morningView_ = addLayer("cal_event_morning", mark);
    if (afternoon) afternoonView_ = addLayer("cal_event_afternoon", mark);
    if (isSelectedView) selectedView_ = addLayer("cal_cursol", mark);
}

}  // namespace qv
