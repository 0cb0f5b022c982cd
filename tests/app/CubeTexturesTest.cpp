// The cube's textures: what creation loads into which slot, the date overlay's images and
// their places on its canvas, straight alpha, a missing image, and the refreshes on becoming
// active and at midnight.
#include "CubeMenuTest.h"

#include "app/CubeFaceTextures.h"
#include "common/LanguageHelpers.h"
#include "config/AutoSignOutTimer.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/RGBABitmapContext.h"
#include "platform/ui/Application.h"

#include <cstdlib>

namespace qv::test {
namespace {

using CubeTexturesTest = CubeMenuTest;

// The slots of the uploads recorded, in order, by the texture bound before each.
std::vector<int> uploadedSlots(const CubeMenuOpenGLView& view) {
    std::vector<int> slots;
    // Texture names are never negative, so -1 matches no slot until the first bind is seen.
    double bound = -1;
    for (const auto& call : pf::GLCallLog::calls()) {
        if (call.name == "glBindTexture") bound = call.args[1];
        if (call.name != "glTexImage2D") continue;
        const auto& names = view.textures();
        // The slot is the bound name's position among the view's textures. A name that is not
        // there gives the number of textures, one past the last slot.
        slots.push_back(static_cast<int>(std::find(names.begin(), names.end(), bound) - names.begin()));
    }
    return slots;
}

// The last upload into `slot`.
const pf::GLCall* lastUpload(const std::vector<pf::GLCall>& calls, const CubeMenuOpenGLView& view, int slot) {
    // The result points into the caller's vector, so that vector must outlive it and must not be
    // reassigned while it is in use. It is null when the slot had no upload.
    const pf::GLCall* found = nullptr;
    double bound = -1;
    for (const auto& call : calls) {
        if (call.name == "glBindTexture") bound = call.args[1];
        // There is no early return, so a later upload into the slot replaces an earlier one.
        if (call.name == "glTexImage2D" && bound == view.textures()[static_cast<size_t>(slot)]) found = &call;
    }
    return found;
}

// The image's pixels as the date canvas holds them after un-premultiplying.
bool placedAt(const std::vector<uint8_t>& canvas, const std::string& name, int x, int y) {
    const pf::Image image = pf::Image::named(name);
    const int side = CubeFaceTextures::kDateCanvasSide;
    for (int row = 0; row < image.pixelHeight(); ++row) {
        for (int column = 0; column < image.pixelWidth(); ++column) {
            const pf::Image::Pixel want = image.pixelAt(column, row);
            // y counts up from the canvas's bottom while rows are stored from the top. On a side
            // of 256, an image 40 high at y 150 has its top row at 256 - 150 - 40 = 66. Each pixel
            // takes four bytes.
            const size_t at = 4 * (static_cast<size_t>(side - y - image.pixelHeight() + row) * side + x + column);
            const int got[4] = {canvas[at], canvas[at + 1], canvas[at + 2], canvas[at + 3]};
            const int wanted[4] = {want.r, want.g, want.b, want.a};
            for (int c = 0; c < 4; ++c) {
                // Premultiplying and back loses a little of a faint pixel's colour.
                if (std::abs(got[c] - wanted[c]) > (c < 3 && want.a < 128 ? 8 : 1)) return false;
            }
        }
    }
    return true;
}

TEST_F(CubeTexturesTest, CreationLoadsEachSlotInItsOrder) {
    // Recording starts before the cube exists, so the uploads of its creation are caught.
    pf::GLCallLog::Recording recording;
    showCube();
    const auto slots = uploadedSlots(*cube());
    // More uploads may follow while the menu is being shown, so at least 13 are asked for and the
    // first 13 compared. They fill each slot from 0 to 12 once.
    ASSERT_GE(slots.size(), 13u);
    EXPECT_EQ(std::vector<int>(slots.begin(), slots.begin() + 13),
              (std::vector<int>{6, 0, 4, 10, 5, 11, 3, 9, 2, 8, 1, 7, 12}));
}

TEST_F(CubeTexturesTest, TheDateImagesFollowTheDayAndTheLocale) {
    struct Case {
        TodayInfo today;
        bool japanese;
        std::string weekday, units;
        std::optional<std::string> tens;
    };
    // The days cover one digit, which has no tens image, a units digit of zero, and two different
    // digits. The last case repeats the 31st to show that Japanese changes the weekday's image but
    // not the digits.
    const std::vector<Case> cases = {
        {{2026, 1, 5, 1}, false, "topdow_mon_en.png", "topnum_5.png", std::nullopt},
        {{2026, 1, 10, 6}, false, "topdow_sat_en.png", "topnum_0.png", "topnum_1.png"},
        {{2026, 1, 31, 6}, false, "topdow_sat_en.png", "topnum_1.png", "topnum_3.png"},
        {{2026, 1, 31, 6}, true, "topdow_sat.png", "topnum_1.png", "topnum_3.png"},
    };
    for (const auto& c : cases) {
        const auto images = CubeFaceTextures::dateImages(c.today, c.japanese);
        EXPECT_EQ(images.weekday, c.weekday) << c.today.mday;
        EXPECT_EQ(images.units, c.units) << c.today.mday;
        EXPECT_EQ(images.tens, c.tens) << c.today.mday;
    }
    // en_JP counts as Japanese, so the region decides and not the language.
    for (const auto& [locale, japanese] : {std::pair{"en_US", false}, {"en_JP", true}, {"ja_JP", true}}) {
        pf::Locale::setCurrentIdentifier(locale);
        EXPECT_EQ(!isNonJapaneseLocale(), japanese) << locale;
    }
    // The locale is a global setting, so it is put back for the tests that run after this one.
    pf::Locale::setCurrentIdentifier("en_US");
}

TEST_F(CubeTexturesTest, TheDateCanvasPlacesEachImageAtItsCornerWithStraightAlpha) {
    showCube();
    pf::GLCallLog::Recording recording;
    // This is the GL name of the texture, which loading takes, whereas lastUpload takes the slot's
    // index.
    const GLuint slot = cube()->textures()[CubeFaceTextures::kDateSlot];
    cube()->loadCalendarTexture("topdow_sat_en.png", "topnum_1.png", std::string("topnum_3.png"), slot);
    auto calls = pf::GLCallLog::calls();
    const pf::GLCall* upload = lastUpload(calls, *cube(), CubeFaceTextures::kDateSlot);
    ASSERT_TRUE(upload);
    // Arguments 3 and 4 of glTexImage2D are the width and the height.
    EXPECT_EQ(upload->args[3], 256);
    EXPECT_EQ(upload->args[4], 256);
    EXPECT_TRUE(placedAt(upload->pixels, "topdow_sat_en.png", 175, 150));
    EXPECT_TRUE(placedAt(upload->pixels, "topnum_1.png", 110, 60));
    EXPECT_TRUE(placedAt(upload->pixels, "topnum_3.png", 87, 104));
    // Byte 3 is the alpha of the canvas's first pixel, a corner that none of the three images
    // covers.
    EXPECT_EQ(upload->pixels[3], 0) << "transparent elsewhere";

    pf::GLCallLog::clear();
    cube()->loadCalendarTexture("topdow_mon_en.png", "topnum_5.png", std::nullopt, slot);
    calls = pf::GLCallLog::calls();
    // The pointer found before went stale when calls was reassigned, so the upload is looked up
    // again.
    upload = lastUpload(calls, *cube(), CubeFaceTextures::kDateSlot);
    ASSERT_TRUE(upload);
    // A single digit goes to (99, 80), between the tens at (87, 104) and the units at (110, 60).
    EXPECT_TRUE(placedAt(upload->pixels, "topnum_5.png", 99, 80)) << "one digit sits between the two places";

    pf::GLCallLog::clear();
    cube()->loadCalendarTexture("no_such_weekday.png", "topnum_5.png", std::nullopt, slot);
    calls = pf::GLCallLog::calls();
    upload = lastUpload(calls, *cube(), CubeFaceTextures::kDateSlot);
    ASSERT_TRUE(upload);
    // The digit's image exists and is still left out. The clear canvas is uploaded all the same,
    // so the earlier date does not stay on the cube.
    EXPECT_EQ(upload->pixels, std::vector<uint8_t>(256 * 256 * 4, 0)) << "no weekday image: nothing drawn";
}

TEST_F(CubeTexturesTest, UnpremultiplyingKeepsOpaqueAndClearPixelsAndClampsAtAByte) {
    // Colours become colour × 255 / alpha, rounded down: 64 at alpha 128 gives 127.5, so 127.
    // Alpha 0 would divide by zero and is left alone. 200 at alpha 100 gives 510 and is held at
    // 255.
    std::vector<uint8_t> pixels = {64, 32, 0, 128, 9, 9, 9, 0, 200, 100, 50, 255, 200, 10, 0, 100};
    CubeFaceTextures::unpremultiply(pixels);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{127, 63, 0, 128, 9, 9, 9, 0, 200, 100, 50, 255, 255, 25, 0, 100}));
}

TEST_F(CubeTexturesTest, AMissingImageLeavesItsSlot) {
    showCube();
    pf::GLCallLog::Recording recording;
    cube()->loadTexture("no_such_face.png", cube()->textures()[3]);
    // With no upload the slot keeps the picture it had. The load of a real image into the same
    // slot below shows that an upload would have been recorded.
    EXPECT_TRUE(pf::GLCallLog::callsNamed("glTexImage2D").empty());
    cube()->loadTexture("texsend.png", cube()->textures()[3]);
    EXPECT_EQ(pf::GLCallLog::callsNamed("glTexImage2D").size(), 1u);
}

TEST_F(CubeTexturesTest, BecomingActiveRefreshesTheDateAndTheFaces) {
    showCube();
    pf::GLCallLog::Recording recording;
    pf::NotificationCenter::defaultCenter().post(std::string(AutoSignOutTimer::kApplicationDidBecomeActive));
    // The date's slot 10 comes first, then the six faces. The other overlays and the background in
    // slot 12 are not loaded again.
    EXPECT_EQ(uploadedSlots(*cube()), (std::vector<int>{10, 0, 4, 5, 2, 1, 3}));
}

TEST_F(CubeTexturesTest, MidnightBringsTheNextDay) {
    // Thirty days of 86400 seconds less one second leaves the clock a single second before the
    // 31st.
    clock_->set(pf::VirtualClock::kDefaultStart + 30 * 86400 - 1);  // 30 January 2026, 23:59:59 UTC
    showCube();
    // Fixes the stored day at 30 first, so that the 31 found later can only come from handling the
    // notification.
    hub->refreshTodayInfo();
    ASSERT_EQ(hub->todayInfo.mday, 30);
    // Moving the clock is not enough: the day is read again when the notification below arrives.
    clock_->advance(1);
    pf::GLCallLog::Recording recording;
    // What the platform posts at midnight.
    pf::NotificationCenter::defaultCenter().post(std::string(pf::kApplicationSignificantTimeChangeNotification));
    EXPECT_EQ(hub->todayInfo.mday, 31);
    auto calls = pf::GLCallLog::calls();
    const pf::GLCall* upload = lastUpload(calls, *cube(), CubeFaceTextures::kDateSlot);
    ASSERT_TRUE(upload);
    EXPECT_TRUE(placedAt(upload->pixels, "topdow_sat_en.png", 175, 150));
    // The 31st is a Saturday with two digits, so the tens digit 3 must be at its own place.
    EXPECT_TRUE(placedAt(upload->pixels, "topnum_3.png", 87, 104));
    snapshot("cube-date-31");
}

}  // namespace
}  // namespace qv::test
