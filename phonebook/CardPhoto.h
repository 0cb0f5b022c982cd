#pragma once
// A contact's card photo: the "image" text (JPEG at quality 0.0 in Base64, CR LF every 76
// characters) read with limits, a picked picture made into the card's form (upright, the shorter
// side 640 pixels, a portrait turned a quarter turn counter-clockwise), the quarter turns of the
// turn button, and the copy padded with white to the card's 240 : 160 shown on the card button.
// No state; any thread.

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CardPhoto {
public:
    CardPhoto() = delete;

    static constexpr double kShorterSide = 640;
    static constexpr double kCardWidth = 240;
    static constexpr double kCardHeight = 160;
    static constexpr uint64_t kMaxPixels = 50'000'000;
    // The longest side a bitmap can have: a picture whose card would be longer (a strip more
    // than about 51 times as long as it is wide) makes no card.
    static constexpr double kMaxLongerSide = 32767;

    // The picture of an "image" text; nothing for an empty text, one that does not decode, or
    // one that would decode to more than kMaxPixels.
    static std::optional<pf::Image> decode(std::string_view imageText);
    // The "image" text of a picture.
    static std::string encode(const pf::Image& picture);
    // scaleAndRotateImage:, exeCorrectSize: and the turn of a portrait: what the editor keeps.
    static pf::Image fromPicked(const pf::Image& picture);
    // exeCorrectSize: the shorter side 640 pixels, the proportion kept (smaller ones enlarged);
    // nothing when the longer side would pass kMaxLongerSide.
    static pf::Image exeCorrectSize(const pf::Image& picture);
    // rotateImage:orient: with Left (counter-clockwise) or Right (clockwise).
    static pf::Image rotateImage(const pf::Image& picture, pf::ImageOrientation orientation);
    // fitToCard: centred on white, padded to the card's proportion.
    static pf::Image fitToCard(const pf::Image& picture);
};

}  // namespace qv
