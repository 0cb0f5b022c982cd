/*
 * Turns named images into GL textures for the cube. A plain picture is drawn into a bitmap of its
 * own pixel size, while the date overlay is composed on a fixed canvas from a weekday image and
 * one or two digit images. Both ways end in uploadTexture, which needs a current GL context and
 * leaves the texture bound. The tables tell the caller which image belongs to which face and slot.
 */
#include "app/CubeFaceTextures.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/RGBABitmapContext.h"

#include <algorithm>

namespace qv {

namespace {

// The row is the face number, so the order must match the slots. Row 4 has no overlay image
// because the date is composed at run time.
constexpr CubeFaceTextures::FaceImages kFaceImageTable[] = {
    {"texalbum.png", "texalbum_flash.png", "texalbum_pop.png", "tex_title_album.png"},
    {"texmemo.png", "texmemo_flash.png", "texmemo_pop.png", "tex_title_memo.png"},
    {"texrecorder.png", "texrecorder_flash.png", "texrecorder_pop.png", "tex_title_recorder.png"},
    {"texsend.png", "texsend_flash.png", "texsend_pop.png", "tex_title_share.png"},
    {"texcal.png", "texcal_flash.png", nullptr, "tex_title_calendar.png"},
    {"texpb.png", "texpb_flash.png", "texpb_pop.png", "tex_title_phonebook.png"},
};

// Indexed by TodayInfo's wday, with 0 for Sunday.
constexpr const char* kWeekdayNames[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

// Lower-left corners on the date canvas.
constexpr int kWeekdayX = 175, kWeekdayY = 150;
// In a two-digit day the units stand right of the tens and lower, at (110, 60) against (87, 104).
// A single digit goes near the middle of the two, at (99, 80).
constexpr int kUnitsX = 110, kUnitsY = 60;
constexpr int kSingleDigitX = 99, kSingleDigitY = 80;
constexpr int kTensX = 87, kTensY = 104;

void uploadTexture(GLuint texture, int width, int height, const std::vector<uint8_t>& rgba) {
    pf::gl::bindTexture(GL_TEXTURE_2D, texture);
    // Reads width × height × 4 bytes from the vector, which is 262144 for the 256 × 256 date
    // canvas, so the sizes must match the bitmap.
    pf::gl::texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete, so a filter without them has to be set.
    pf::gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pf::gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pf::gl::enable(GL_TEXTURE_2D);
}

std::string digitImage(int64_t digit) { return "topnum_" + std::to_string(digit) + ".png"; }

}  // namespace

const CubeFaceTextures::FaceImages& CubeFaceTextures::images(int64_t face) {
    // Clamping keeps the index inside the table: -1 gives the album row and 9 the phone book row.
    return kFaceImageTable[std::clamp<int64_t>(face, 0, 5)];
}

// Covers slots 0–11 once each, an overlay's slot being its face plus 6: the album is 0 and 6. The
// entry for the date slot has a null image, which the caller must test before using it as a name
// and compose the date instead. The background slot is not in the list.
const std::array<CubeFaceTextures::Load, 12>& CubeFaceTextures::creationLoads() {
    static constexpr std::array<Load, 12> kLoads = {{{6, "texalbum_pop.png"},
                                                     {0, "texalbum.png"},
                                                     {4, "texcal.png"},
                                                     {kDateSlot, nullptr},
                                                     {5, "texpb.png"},
                                                     {11, "texpb_pop.png"},
                                                     {3, "texsend.png"},
                                                     {9, "texsend_pop.png"},
                                                     {2, "texrecorder.png"},
                                                     {8, "texrecorder_pop.png"},
                                                     {1, "texmemo.png"},
                                                     {7, "texmemo_pop.png"}}};
    return kLoads;
}

bool CubeFaceTextures::loadTexture(const std::string& name, GLuint texture) {
    const pf::Image image = pf::Image::named(name);
    // Leaves before any GL call, so the texture keeps its former content.
    if (image.isNull()) return false;
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    pf::RGBABitmapContext canvas(width, height);
    canvas.drawImageInRect(image, pf::Rect(0, 0, width, height));
    uploadTexture(texture, width, height, canvas.rgbaBytes());
    return true;
}

// Picks file names only and loads nothing. Tuesday the 23rd outside a Japanese locale gives
// topdow_tue_en.png, units topnum_3.png (23 % 10) and tens topnum_2.png (23 / 10). On the 7th,
// tens stays empty, which later selects the single-digit position.
CubeFaceTextures::DateImages CubeFaceTextures::dateImages(const TodayInfo& today, bool japaneseLocale) {
    const int64_t day = today.mday;
    DateImages images;
    const char* weekday = kWeekdayNames[std::clamp<int64_t>(today.wday, 0, 6)];
    images.weekday = std::string("topdow_") + weekday + (japaneseLocale ? ".png" : "_en.png");
    images.units = digitImage(day % 10);
    if (day >= 10) images.tens = digitImage(day / 10);
    return images;
}

void CubeFaceTextures::loadCalendarTexture(const std::string& weekday, const std::string& units,
                                           const std::optional<std::string>& tens, GLuint texture) {
    const pf::Image weekdayImage = pf::Image::named(weekday);
    const pf::Image unitsImage = pf::Image::named(units);
    const pf::Image tensImage = tens ? pf::Image::named(*tens) : pf::Image();
    // The canvas takes the weekday image's colour space: without that image nothing is drawn.
    pf::RGBABitmapContext canvas(kDateCanvasSide, kDateCanvasSide, !weekdayImage.isNull());
    canvas.clear();
    canvas.drawImageAt(weekdayImage, kWeekdayX, kWeekdayY);
    // The layout follows from whether a tens name was given, not from whether its image was found.
    if (tens) {
        canvas.drawImageAt(unitsImage, kUnitsX, kUnitsY);
        canvas.drawImageAt(tensImage, kTensX, kTensY);
    } else {
        canvas.drawImageAt(unitsImage, kSingleDigitX, kSingleDigitY);
    }
    std::vector<uint8_t> rgba = canvas.rgbaBytes();
    // Must come after all drawing, since the canvas blends in premultiplied form.
    unpremultiply(rgba);
    uploadTexture(texture, kDateCanvasSide, kDateCanvasSide, rgba);
}

// Works in place with integer division: colour 64 at alpha 128 becomes 64 × 255 / 128 = 127. A
// colour above its alpha would pass 255 and is capped. Skipping alpha 0 avoids dividing by zero,
// and at 255 nothing would change. Bytes after the last whole pixel are left alone.
void CubeFaceTextures::unpremultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255) continue;
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>(std::min(255u, rgba[i + c] * 255u / alpha));
    }
}

}  // namespace qv
