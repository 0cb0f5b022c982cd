// The main-menu images: textures with their overlays, the stored images, and the calendar
// icon drawn for a day, rendered to PNG and searched for its digits.
#include "ConfigTestSupport.h"

#include "config/AppConfig.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Locale.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Fixture that fixes the locale to en_US, since the weekday picture depends on it. The locale is
// global state, so the earlier identifier is saved and put back for the tests that follow.
class MainMenuImagesTest : public test::ConfigSandboxTest {
protected:
    void SetUp() override {
        ConfigSandboxTest::SetUp();
        savedLocale_ = pf::Locale::currentIdentifier();
        pf::Locale::setCurrentIdentifier("en_US");
    }
    void TearDown() override {
        pf::Locale::setCurrentIdentifier(savedLocale_);
        ConfigSandboxTest::TearDown();
    }

    // The icon as a PNG file would give it back.
    pf::Image renderedIcon(const TodayInfo& day) const {
        const pf::Bytes png = AppConfig::mainMenuCalendarImage(day).pngData();
        const std::string file = documents() + "/calendar-" + std::to_string(day.mday) + ".png";
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The day
        // in the file name keeps the icons for 7 and 10 apart.
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(file, png));
        return pf::Image::fromFile(file);
    }
    // The colour of a digit image's tile (its top-left corner).
    static pf::Image::Pixel digitColour(int64_t digit) {
        // Sampled one pixel in from the corner, which matches the +1 offsets used on the finished
        // icon.
        return pf::Image::named("flat_topnum_" + std::to_string(digit) + ".png").pixelAt(1, 1);
    }

    std::string savedLocale_;
};

TEST_F(MainMenuImagesTest, CalendarIconPlacesOneOrTwoDigits) {
    const pf::Image page = pf::Image::named("flat_texcal.png");
    const pf::Image digit = pf::Image::named("flat_topnum_7.png");
    ASSERT_TRUE(page && digit);
    // Half of the width left over beside one digit is its left edge; the cast drops a half pixel.
    const int centred = static_cast<int>((page.size().width - digit.size().width) / 2);
    const int top = 78;

    // The fields are year, month, day and weekday, with Sunday as 0, so 7 December 2026 is weekday
    // 1.
    const pf::Image seventh = renderedIcon({2026, 12, 7, 1});
    ASSERT_TRUE(seventh);
    EXPECT_EQ(seventh.size().width, page.size().width);
    EXPECT_EQ(seventh.pixelAt(centred + 1, top + 1), digitColour(7)) << "one digit, centred";
    // Two pixels left of the digit the bare page must show, so the digit starts where the centring
    // puts it.
    EXPECT_EQ(seventh.pixelAt(centred - 2, top + 1), page.pixelAt(centred - 2, top + 1)) << "nothing left of it";

    // Day 10 splits into 10 / 10 = 1 for the left place and 10 % 10 = 0 for the right one; the
    // zero must be drawn too.
    const pf::Image tenth = renderedIcon({2026, 12, 10, 4});
    EXPECT_EQ(tenth.pixelAt(29 + 1, top + 1), digitColour(1)) << "tens digit at 29";
    EXPECT_EQ(tenth.pixelAt(124 + 1, top + 1), digitColour(0)) << "units digit at 124";
    // Row 76 still shows the page, which together with the hit at row 79 pins down the top edge.
    EXPECT_EQ(tenth.pixelAt(29 + 1, top - 2), page.pixelAt(29 + 1, top - 2)) << "digits start at 78";
    EXPECT_EQ(tenth.pixelAt(centred + 1, top + 1), page.pixelAt(centred + 1, top + 1)) << "nothing in the middle";
}

TEST_F(MainMenuImagesTest, WeekdayImageFollowsTheLocale) {
    const TodayInfo sunday{2026, 12, 13, 0};
    const pf::Image english = pf::Image::named("flat_topdow_sun_en.png");
    const pf::Image japanese = pf::Image::named("flat_topdow_sun.png");
    const pf::Image page = pf::Image::named("flat_texcal.png");
    const int left = static_cast<int>((page.size().width - english.size().width) / 2);
    // Cuts out just the weekday's rectangle, so the date digits do not enter the comparison. Both
    // sides pass through the same PNG encoding, so equal pixels give equal bytes.
    auto weekdayPart = [&](const pf::Image& icon) {
        return icon.cropped(pf::Rect(left, 19, english.pixelWidth(), english.pixelHeight())).pngData();
    };
    // Builds the expected picture by laying the weekday on the bare page. The left edge comes from
    // the English image, so the Japanese one has to be equally wide.
    auto onPage = [&](const pf::Image& weekday) {
        return weekdayPart(page.overlaid(weekday, pf::Rect(left, 19, weekday.size().width, weekday.size().height)));
    };
    EXPECT_EQ(weekdayPart(AppConfig::mainMenuCalendarImage(sunday)), onPage(english));
    // The same day is drawn again after the switch, which shows that the locale is read at each
    // drawing and no earlier icon is reused.
    pf::Locale::setCurrentIdentifier("ja_JP");
    EXPECT_EQ(weekdayPart(AppConfig::mainMenuCalendarImage(sunday)), onPage(japanese));
}

TEST_F(MainMenuImagesTest, TexturesCarryTheirOverlaysAndTheCalendarIsDrawnOnDemand) {
    std::shared_ptr<AppConfig> config = AppConfig::create();
    // Index 2 is left out because the calendar has no stored texture; the next checks show it
    // missing from the map, yet drawn when asked for.
    for (int64_t index : {0, 1, 3, 4, 5, 6, 7}) EXPECT_TRUE(config->mainMenuImageAtIndex(index)) << index;
    EXPECT_EQ(config->mainMenuImages().count("2"), 0u);
    EXPECT_TRUE(config->mainMenuImageAtIndex(2)) << "today's calendar icon";
    // Index 8 is past the last menu entry and gives a null image, which converts to false.
    EXPECT_FALSE(config->mainMenuImageAtIndex(8));

    const pf::Image album = config->mainMenuImageAtIndex(0);
    const pf::Image base = pf::Image::named("flat_texalbum.png");
    const pf::Image overlay = pf::Image::named("flat_texalbum_pop.png");
    // Pixel (2, 2) lies on the overlay's frame, while (20, 20) lies inside it, where the base
    // texture must show through.
    EXPECT_EQ(album.pixelAt(2, 2), overlay.pixelAt(2, 2)) << "the overlay's frame is drawn";
    EXPECT_EQ(album.pixelAt(20, 20), base.pixelAt(20, 20));

    const pf::Image other = pf::Image::named("flat_chatroom.png");
    config->setMainMenuImage(other, 0);
    EXPECT_EQ(config->mainMenuImageAtIndex(0).bitmap(), other.bitmap());
    // Passing a null image is no way to clear an entry: the earlier one stays.
    config->setMainMenuImage(pf::Image(), 0);
    EXPECT_EQ(config->mainMenuImageAtIndex(0).bitmap(), other.bitmap()) << "a null image is not stored";
    // Highlighted images are kept apart from the normal ones, so the image set above does not
    // appear here.
    EXPECT_FALSE(config->mainMenuHighlightedImageAtIndex(0));
    config->setMainMenuHighlightedImage(other, 0);
    EXPECT_TRUE(config->mainMenuHighlightedImageAtIndex(0));
}

}  // namespace
}  // namespace qv
