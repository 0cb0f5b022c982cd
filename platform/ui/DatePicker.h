#pragma once
// Picks a date, a time, both, or a count-down duration. The date stays within the minimum and
// maximum; a person's change (spinToDate) sends value changed, a change in code does not.

#include "platform/foundation/Date.h"
#include "platform/ui/Control.h"

#include <optional>
#include <string>

namespace pf {

class Label;

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

class DatePicker : public Control {
public:
    explicit DatePicker(Rect frame = Rect(0, 0, 320, 216));

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    Date date() const { return date_; }
    void setDate(Date date, bool animated = false);
    const std::optional<Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<Date> date);
    const std::optional<Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<Date> date);
    int minuteInterval() const { return minuteInterval_; }
    // 1…30 and a divisor of 60, else ignored.
    void setMinuteInterval(int minutes);
    double countDownDuration() const { return countDownDuration_; }
    void setCountDownDuration(double seconds);
    const std::string& locale() const { return locale_; }
    void setLocale(std::string identifier);

    // A person turned the wheels to `date`.
    void spinToDate(Date date);
    // The text the wheels show for the current date ("2026/01/01 09:30" and the like).
    std::string displayedText() const;

    void layoutSubviews() override;
    std::string visibleText() const override { return {}; }
    std::string dumpState() const override;

private:
    Date clampedDate(Date date) const;
    void refresh();

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    Date date_;
    std::optional<Date> minimum_;
    std::optional<Date> maximum_;
    int minuteInterval_ = 1;
    double countDownDuration_ = 0;
    std::string locale_;
    std::shared_ptr<Label> label_;
};

}  // namespace pf
