/*
 * Converts between a contact's stored image text and a bitmap, and shapes bitmaps into cards. A
 * picked picture goes through fromPicked, which sizes it with exeCorrectSize and turns a portrait
 * with rotateImage; encode and decode carry the result to and from text. fitToCard makes a
 * separate padded copy for display, so the stored picture stays free of borders. Failure is
 * reported as a null image, an empty string or nullopt, so callers test each result before using
 * it.
 */
#include "phonebook/CardPhoto.h"

#include "common/Base64EncDec.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace qv {

std::optional<pf::Image> CardPhoto::decode(std::string_view imageText) {
    if (imageText.empty()) return std::nullopt;
    const pf::Bytes data = Base64EncDec::dataWithBase64CString(imageText.data(), static_cast<int64_t>(imageText.size()));
    if (data.empty()) return std::nullopt;
    pf::ImageLimits limits;
    // The limit goes into the decoder instead of being checked on the result: 10000 by 6000 is 60
    // million pixels and ends at the null check below.
    limits.maxPixels = kMaxPixels;
    pf::Image picture = pf::Image::decode(data, 1, nullptr, limits);
    if (picture.isNull()) return std::nullopt;
    return picture;
}

std::string CardPhoto::encode(const pf::Image& picture) {
    if (picture.isNull()) return {};
    return Base64EncDec::stringEncodedWithBase64(picture.jpegData(0.0));
}

pf::Image CardPhoto::exeCorrectSize(const pf::Image& picture) {
    const int width = picture.pixelWidth();
    const int height = picture.pixelHeight();
    // A picture without pixels goes back as it came, which also keeps the divisions below away
    // from zero.
    if (width <= 0 || height <= 0) return picture;
    const double w = static_cast<double>(width);
    const double h = static_cast<double>(height);
    // 4000 by 3000 becomes 853 by 640, since 4000 * 640 / 3000 rounds to 853; 3000 by 4000 becomes
    // 640 by 853. A square takes the second branch and becomes 640 by 640.
    const pf::Size target = width > height ? pf::Size{std::round(w * kShorterSide / h), kShorterSide}
                                           : pf::Size{kShorterSide, std::round(h * kShorterSide / w)};
    // A strip of 6000 by 100 would need 38400 by 640 and gives a null image.
    if (std::max(target.width, target.height) > kMaxLongerSide) return {};
    return picture.withScale(1).resized(target);
}

pf::Image CardPhoto::rotateImage(const pf::Image& picture, pf::ImageOrientation orientation) {
    if (picture.isNull()) return picture;
    // The first normalized() settles the orientation the picture already has, so the new turn is
    // not mixed with it; the second puts the turn into the pixels.
    return picture.normalized().withOrientation(orientation).normalized();
}

pf::Image CardPhoto::fromPicked(const pf::Image& picture) {
    if (picture.isNull()) return picture;
    pf::Image card = exeCorrectSize(picture.normalized().withScale(1));
    if (card.isNull()) return card;
    // Compared after sizing: 640 by 853 is turned to 853 by 640, while a square stays as it is.
    if (card.pixelWidth() < card.pixelHeight()) card = rotateImage(card, pf::ImageOrientation::Left);
    return card;
}

pf::Image CardPhoto::fitToCard(const pf::Image& picture) {
    if (picture.isNull()) return picture;
    const pf::Image upright = picture.normalized();
    const double w = upright.size().width;
    const double h = upright.size().height;
    if (w <= 0 || h <= 0) return upright;
    // The card's proportion is 1.5. A picture of 853 by 640 (1.33) is padded to 960 by 640, 53.5
    // on each side; one of 1000 by 500 (2.0) is padded to 1000 by 667, 83.5 above and below.
    const bool wider = w / h > kCardWidth / kCardHeight;
    const pf::Size padded = wider ? pf::Size{w, std::round(w * kCardHeight / kCardWidth)}
                                  : pf::Size{std::round(h * kCardWidth / kCardHeight), h};
    pf::BitmapContext context(padded, upright.scale(), true);
    context.drawImage(upright, pf::Rect((padded.width - w) / 2, (padded.height - h) / 2, w, h));
    return context.takeImage();
}

}  // namespace qv
