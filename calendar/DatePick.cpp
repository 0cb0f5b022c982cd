/*
 * Builds a picker page out of pictures: the month picture sets the page's size, and the year is
 * laid over it digit by digit. All of the work happens in the constructor, so a page shows one
 * fixed month and language.
 */
#include "calendar/DatePick.h"

#include "common/LanguageHelpers.h"

#include "platform/foundation/Format.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

namespace qv {

namespace {

std::shared_ptr<pf::ImageView> pictureAt(const std::string& name, pf::Rect frame) {
    auto view = std::make_shared<pf::ImageView>(frame);
    view->setImage(pf::Image::named(name));
    // The page takes the touches, for the strip to read.
    view->setUserInteractionEnabled(false);
    return view;
}

}  // namespace

DatePick::DatePick(pf::Rect frame, int64_t year, int64_t month) : pf::View(frame) {
    const bool english = isNonJapaneseLocale();
    const pf::Image monthPicture =
        pf::Image::named(pf::format(english ? "cal_month_%02ld_en" : "cal_month_%02ld", month));
    imageView_ = pictureAt("", pf::Rect({0, 0}, monthPicture.size()));
    imageView_->setImage(monthPicture);
    addSubview(imageView_);

    // Integer division peels off one digit at a time: 2024 gives 2, 0, 2, 4, and 987 gives a
    // leading 0.
    const std::array<int64_t, 4> digits = {year / 1000, (year % 1000) / 100, (year % 100) / 10, year % 10};
    // Without the suffix the digits move one step right, starting at 24 instead of 10, so both
    // layouts end at x 78.
    const double firstX = kFirstDigitX + (english ? kDigitStep : 0);
    for (size_t i = 0; i < digits.size(); ++i) {
        yearDigits_[i] = pictureAt(pf::format("cal_year_%02ld", digits[i]),
                                   pf::Rect(firstX + kDigitStep * static_cast<double>(i), kDigitTop, kDigitWidth,
                                            kDigitHeight));
        addSubview(yearDigits_[i]);
    }
    if (!english) {
        yearstr_ = pictureAt("cal_year_11", pf::Rect(firstX + kDigitStep * 4, kDigitTop, kDigitWidth, kDigitHeight));
        addSubview(yearstr_);
    }
    setFrame(pf::Rect(frame.origin, monthPicture.size()));
    setUserInteractionEnabled(true);
}

}  // namespace qv
