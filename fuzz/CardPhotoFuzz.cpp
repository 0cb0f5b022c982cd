// A contact's "image" text: Base64 decoded, the picture decoded with its limits, and what
// decodes made into a card and fitted to the card's proportion. Nothing crashes; a picture
// that decodes becomes a card whose shorter side is 640 pixels, wider than high, unless the card
// would be longer than the widest bitmap (then none).

#include "fuzz/FuzzInput.h"
#include "phonebook/CardPhoto.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = qvfuzz::textOf(data, size);
    const auto picture = qv::CardPhoto::decode(text);
    if (!picture) return 0;
    const pf::Image card = qv::CardPhoto::fromPicked(*picture);
    const double shorter = std::min(picture->pixelWidth(), picture->pixelHeight());
    const double longer = std::max(picture->pixelWidth(), picture->pixelHeight());
    if (card.isNull()) {
        qvfuzz::require(longer * qv::CardPhoto::kShorterSide / shorter > qv::CardPhoto::kMaxLongerSide - 1,
                        "only a strip too long for a bitmap makes no card");
        return 0;
    }
    qvfuzz::require(std::min(card.pixelWidth(), card.pixelHeight()) == 640, "the shorter side is 640 pixels");
    qvfuzz::require(card.pixelWidth() >= card.pixelHeight(), "a card lies on its side");
    (void)qv::CardPhoto::fitToCard(card);
    return 0;
}
