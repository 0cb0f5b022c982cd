/*
 * Keeps a date and a count-down duration and shows the one the mode asks for as text in a single
 * label. Setters that change the text end in refresh, which rewrites the label. Both code and
 * spinToDate go through setDate, so the limits hold for either.
 */
#include "platform/ui/DatePicker.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace pf {

DatePicker::DatePicker(Rect frame) : Control(frame), date_(Date::now()), label_(std::make_shared<Label>()) {
    setBackgroundColor(Color(Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}));
    label_->setTextAlignment(TextAlignment::Center);
    label_->setFont(Font::systemFont(21));
    addSubview(label_);
    refresh();
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    refresh();
}

// The maximum is applied last, so it wins if the limits cross.
Date DatePicker::clampedDate(Date date) const {
    if (minimum_ && date < *minimum_) date = *minimum_;
    if (maximum_ && date > *maximum_) date = *maximum_;
    return date;
}

void DatePicker::setDate(Date date, bool) {
    date_ = clampedDate(date);
    refresh();
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
    minimum_ = date;
    // Brings the present date inside the new limit, without sending value changed.
    setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
    maximum_ = date;
    setDate(date_);
}

void DatePicker::setMinuteInterval(int minutes) {
    // 15 is accepted; 7 does not divide 60, so the old interval stays.
    if (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) minuteInterval_ = minutes;
}

void DatePicker::setCountDownDuration(double seconds) {
    // Whole minutes of the interval, within a day, as the wheels can show.
    const double step = 60.0 * minuteInterval_;
    // With an interval of 15 the step is 900, so 4000 seconds become 3600. Negative input gives 0,
    // and the cap is 86340, or 23 hours 59 min.
    countDownDuration_ = std::clamp(std::floor(std::max(0.0, seconds) / step) * step, 0.0, 86400.0 - 60);
    refresh();
}

void DatePicker::setLocale(std::string identifier) {
    locale_ = std::move(identifier);
    refresh();
}

void DatePicker::spinToDate(Date date) {
    const Date before = date_;
    setDate(date);
    // Compares after clamping, so spinning past the maximum while already there sends nothing.
    if (date_ != before) sendActionsForControlEvents(ControlEventValueChanged);
}

std::string DatePicker::displayedText() const {
    if (mode_ == DatePickerMode::CountDownTimer) {
        // 5400 seconds are 90 minutes, shown as "1 hours 30 min".
        const long minutes = std::lround(countDownDuration_ / 60);
        return std::to_string(minutes / 60) + " hours " + std::to_string(minutes % 60) + " min";
    }
    const char* pattern = mode_ == DatePickerMode::Time ? "HH:mm" : mode_ == DatePickerMode::Date ? "yyyy/MM/dd" : "yyyy/MM/dd HH:mm";
    DateFormatter formatter(pattern);
    if (!locale_.empty()) formatter.setLocale(locale_);
    return formatter.stringFromDate(date_);
}

void DatePicker::refresh() {
    label_->setText(displayedText());
    setNeedsLayout();
}

void DatePicker::layoutSubviews() { label_->setFrame(bounds()); }

std::string DatePicker::dumpState() const { return joinState({}); }

}  // namespace pf
