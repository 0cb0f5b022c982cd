#pragma once
// The pictures on the cube: which image lies on which face and texture slot, how an image
// becomes a texture (premultiplied RGBA, top row first, linear filters), and the calendar
// face's overlay composed from today's weekday and day of the month on a 256 × 256 canvas and
// uploaded with straight alpha.
//
// Slots: 0–5 the faces, 6–11 their overlays (10 the date), 12 the background, 13 unused.
// The uploads go to the current GL context: main thread only.

#include "config/TodayInfo.h"

#include "platform/gl/GL.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class CubeFaceTextures {
public:
    CubeFaceTextures() = delete;

    static constexpr int kSlotCount = 14;
    static constexpr int kDateSlot = 10;
    static constexpr int kBackgroundSlot = 12;
    static constexpr int kDateCanvasSide = 256;
    static constexpr const char* kBackgroundImage = "texb.png";

    struct FaceImages {
        const char* face;     // on the face
        const char* flash;    // on the face while it is being chosen
        const char* overlay;  // floating above it; nullptr for the calendar (the date overlay)
        const char* title;    // the title shown while the face is turned to the user
    };
    // Faces 0–5.
    static const FaceImages& images(int64_t face);

    // What creation loads, in order: a slot and its image, or the date overlay (no image).
    struct Load {
        int slot;
        const char* image;
    };
    static const std::array<Load, 12>& creationLoads();
    // Faces in the order refreshImage reloads them.
    static constexpr std::array<int, 6> kRefreshOrder = {0, 4, 5, 2, 1, 3};

    // Uploads the named image into `texture`; false, leaving it as it was, without the image.
    static bool loadTexture(const std::string& name, GLuint texture);

    struct DateImages {
        std::string weekday;
        std::string units;
        std::optional<std::string> tens;
    };
    // The weekday and digit images for `today`; the weekday without "_en" in a locale whose
    // identifier ends in "_JP".
    static DateImages dateImages(const TodayInfo& today, bool japaneseLocale);
    static void loadCalendarTexture(const std::string& weekday, const std::string& units,
                                    const std::optional<std::string>& tens, GLuint texture);

    // Straight alpha from premultiplied RGBA: colour × 255 / alpha, at most 255, for alphas
    // other than 0 and 255.
    static void unpremultiply(std::vector<uint8_t>& rgba);
};

}  // namespace qv
