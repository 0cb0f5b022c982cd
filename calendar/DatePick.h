#pragma once
// One page of the year and month picker: the month picture ("cal_month_NN", "_en" outside
// Japanese locales) at its own size, the four digits of the year as pictures ("cal_year_0N",
// 12 × 16 at y 10) and, in a Japanese locale, the year suffix "cal_year_11" after them. The
// page keeps the origin it is given and takes the month picture's size. Main thread only.

#include "platform/ui/View.h"

#include <array>
#include <cstdint>
#include <memory>

namespace pf {
class ImageView;
}

namespace qv {

class DatePick : public pf::View {
public:
    static constexpr double kDigitWidth = 12;
    static constexpr double kDigitHeight = 16;
    static constexpr double kDigitTop = 10;
    static constexpr double kFirstDigitX = 10;
    static constexpr double kDigitStep = 14;

    // `year` 0–9999 and `month` 1–12; the locale kind is read now (isNonJapaneseLocale).
    DatePick(pf::Rect frame, int64_t year, int64_t month);

    const std::shared_ptr<pf::ImageView>& imageView() const { return imageView_; }
    // Thousands, hundreds, tens and units.
    const std::array<std::shared_ptr<pf::ImageView>, 4>& yearDigits() const { return yearDigits_; }
    // Null outside a Japanese locale.
    const std::shared_ptr<pf::ImageView>& yearstr() const { return yearstr_; }

private:
    std::shared_ptr<pf::ImageView> imageView_;
    std::array<std::shared_ptr<pf::ImageView>, 4> yearDigits_;
    std::shared_ptr<pf::ImageView> yearstr_;
};

}  // namespace qv
