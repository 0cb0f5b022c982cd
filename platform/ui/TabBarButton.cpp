/*
 * Sets up a button from a tab bar item and places its image at the top and its title at the
 * bottom. The item is read once, during construction.
 */
#include "platform/ui/TabBarButton.h"

#include "platform/ui/TabBarItem.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
constexpr double kImageTop = 4;
constexpr double kImageSideAtMost = 30;
constexpr double kTitleBottom = 3;
constexpr double kTitleSideMargin = 2;
const Color kUnselectedTitle = Color::fromRgb255(146, 146, 146);
}  // namespace

TabBarButton::TabBarButton(const TabBarItem& item) : Button(ButtonType::System) {
    titleLabel().setFont(Font::systemFont(kTitleFontSize, FontWeight::Medium));
    setTitle(item.title);
    setTitleColor(kUnselectedTitle);
    setTitleColor(Color::fromRgb255(0, 122, 255), ControlStateSelected);
    if (!item.image.isNull()) setImage(item.image);
    // Without a selected image nothing is set for that state.
    if (!item.selectedImage.isNull()) setImage(item.selectedImage, ControlStateSelected);
    setAccessibilityLabel(item.title);
    setTag(item.tag);
}

Rect TabBarButton::imageRect() const {
    const Image image = currentImage();
    if (image.isNull()) return {};
    Size size = image.size();
    // Scales down to fit 30 by 30 and never up: 60 by 40 gives a factor of 0.5 and becomes 30 by
    // 20. The inner max avoids dividing by zero.
    const double shrink = std::min({1.0, kImageSideAtMost / std::max(size.width, 1.0), kImageSideAtMost / std::max(size.height, 1.0)});
    size = {size.width * shrink, size.height * shrink};
    return Rect((bounds().width() - size.width) / 2, kImageTop, size.width, size.height);
}

Rect TabBarButton::titleRect() const {
    const std::string title = currentTitle();
    if (title.empty()) return {};
    const Size natural = titleLabel().font().sizeOfText(title);
    const double width = std::min(std::ceil(natural.width), std::max(0.0, bounds().width() - 2 * kTitleSideMargin));
    const double height = std::ceil(natural.height);
    // With an image, a title 12 high in a button 49 high starts at 34; without one it is centred
    // at 18.5.
    const double y = currentImage().isNull() ? (bounds().height() - height) / 2 : bounds().height() - kTitleBottom - height;
    return Rect((bounds().width() - width) / 2, y, width, height);
}

}  // namespace pf
