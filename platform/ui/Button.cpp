/*
 * Keeps titles, colours and pictures per control state, and lays out and draws the ones for the
 * current state in a row. The state from Control picks entries through lookup, titleSize and
 * imageSize measure them, contentOriginX places the pair, and draw paints background, image and
 * title in that order. Sizes and rects are worked out from the bounds on each call, so a change of
 * frame, font or insets needs no cache cleared. forBarItem builds a button from a bar item and
 * ties the two together.
 */
#include "platform/ui/Button.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/BarButtonItem.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
const Color kSystemTint = Color::fromRgb255(0, 122, 255);
const Color kDisabledGray = Color(0.6, 0.6, 0.6);
constexpr double kDisabledImageAlpha = 0.4;
constexpr double kBarItemPadding = 8;
}  // namespace

Button::Button(ButtonType type, Rect frame)
    : Control(frame), type_(type), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
    setOpaque(false);
    // RoundedRect has the same value as System, so it gets 17 points too.
    titleLabel_->setFont(Font::systemFont(type == ButtonType::System ? 17 : 18));
    if (type == ButtonType::ContactAdd) setTitle("+");
}

std::shared_ptr<Button> Button::forBarItem(const std::shared_ptr<BarButtonItem>& item) {
    auto button = std::make_shared<Button>(ButtonType::System);
    // An image wins over a title; the title's words then serve only as the accessibility label, if
    // the item has none of its own.
    if (!item->image().isNull()) {
        button->setImage(item->image());
    } else {
        button->setTitle(item->displayTitle());
    }
    if (item->style() == BarButtonItemStyle::Done) button->titleLabel().setFont(Font::boldSystemFont(17));
    if (item->tintColor()) button->setTitleColor(*item->tintColor());
    button->setAccessibilityLabel(item->accessibilityLabel().empty() ? item->displayTitle() : item->accessibilityLabel());
    button->setEnabled(item->isEnabled());
    // Lets a later BarButtonItem::setEnabled reach this button; the line above copies only the
    // present value.
    item->setShownButton(button);
    button->setTag(item->tag());
    button->setContentEdgeInsets({0, kBarItemPadding, 0, kBarItemPadding});
    // The closure holds the item strongly, so the item lives at least as long as this target does.
    button->addTarget(ControlEventTouchUpInside, [item](Control&) { item->trigger(); });
    // Must come after the title or image, the font and the insets, since sizeThatFits measures all
    // of them.
    button->sizeToFit();
    // A positive item width replaces the measured one and keeps the fitted height; 0, the default,
    // means the measured width stays.
    if (item->width() > 0) button->setFrame(Rect(0, 0, item->width(), button->bounds().height()));
    return button;
}

// Tries the exact state, then selected if that bit is set, then normal. Selected and highlighted
// (4 | 1 = 5) tries keys 5, 4 and 0; highlighted and disabled (1 | 2 = 3) tries only 3 and 0, so
// entries for 1 or 2 alone are not used. Gives nullopt when none of them is stored.
template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    if (auto it = values.find(state); it != values.end()) return it->second;
    // Selected and highlighted together fall back to selected before normal.
    if ((state & ControlStateSelected) != 0) {
        if (auto it = values.find(ControlStateSelected); it != values.end()) return it->second;
    }
    if (auto it = values.find(ControlStateNormal); it != values.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(std::string title, unsigned state) {
    PF_REQUIRE_MAIN_THREAD();
    // An empty title is stored as an entry too, so it shows no title for that state instead of
    // falling back to normal.
    titles_[state] = std::move(title);
    setNeedsDisplay();
}

std::optional<std::string> Button::titleForState(unsigned state) const { return lookup(titles_, state); }

std::string Button::currentTitle() const { return lookup(titles_, state()).value_or(std::string{}); }

void Button::setTitleColor(Color color, unsigned state) { titleColors_[state] = color; }

std::optional<Color> Button::titleColorForState(unsigned state) const { return lookup(titleColors_, state); }

// A colour set by the caller comes first, then the defaults: gray when disabled, white for Custom,
// else the tint. A normal colour with alpha 1 is drawn with alpha 0.4 while disabled, unless a
// disabled colour was set.
Color Button::currentTitleColor() const {
    if (auto color = lookup(titleColors_, state())) {
        if (isEnabled() || titleColors_.count(ControlStateDisabled) != 0) return *color;
        // A disabled title without a colour of its own for that state: the colour faded.
        Color faded = *color;
        faded.light.a *= kDisabledImageAlpha;
        // The dark variant is optional and has its own alpha, so it is faded separately.
        if (faded.dark) faded.dark->a *= kDisabledImageAlpha;
        return faded;
    }
    if (!isEnabled()) return kDisabledGray;
    if (type_ == ButtonType::Custom) return Color::white();
    return tintColor().value_or(kSystemTint);
}

void Button::setTitleShadowColor(Color color, unsigned state) { titleShadowColors_[state] = color; }

std::optional<Color> Button::titleShadowColorForState(unsigned state) const { return lookup(titleShadowColors_, state); }

void Button::setImage(Image image, unsigned state) { images_[state] = std::move(image); }

Image Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(Image{}); }

Image Button::currentImage() const { return imageForState(state()); }

void Button::setBackgroundImage(Image image, unsigned state) { backgroundImages_[state] = std::move(image); }

Image Button::backgroundImageForState(unsigned state) const { return lookup(backgroundImages_, state).value_or(Image{}); }

Image Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

Size Button::titleSize() const {
    const std::string title = currentTitle();
    if (title.empty()) return {};
    const Size s = titleLabel_->font().sizeOfText(title);
    // Rounded up so the rect is not narrower than the measured text: a width of 40.2 becomes 41.
    return {std::ceil(s.width), std::ceil(s.height)};
}

Size Button::imageSize() const {
    const Image image = currentImage();
    if (image.isNull()) return Size{};
    // An image larger than the content area is shrunk to fit it, keeping its proportions.
    const Size natural = image.size();
    const Rect content = contentRect();
    if (natural.width <= content.width() && natural.height <= content.height()) return natural;
    // Guards the divisions below: a zero side in the image, or insets that use up the bounds,
    // gives an empty size.
    if (natural.width <= 0 || natural.height <= 0 || content.width() <= 0 || content.height() <= 0) return Size{};
    // The smaller ratio makes both sides fit: 60 x 40 in an area of 30 x 30 has ratios 0.5 and
    // 0.75, so it is drawn at 30 x 20.
    const double scale = std::min(content.width() / natural.width, content.height() / natural.height);
    return Size{natural.width * scale, natural.height * scale};
}

Rect Button::contentRect() const {
    const Rect b = bounds();
    return Rect(b.minX() + contentInsets_.left, b.minY() + contentInsets_.top,
                b.width() - contentInsets_.left - contentInsets_.right,
                b.height() - contentInsets_.top - contentInsets_.bottom);
}

// Left edge of the image and title taken as one block. In an area from 0 to 100, a centred block
// 60 wide starts at 20; one 140 wide would start at -20 and is held at 0. Fill is placed like
// Left.
double Button::contentOriginX(double contentWidth) const {
    const Rect content = contentRect();
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left:
        case ContentHorizontalAlignment::Fill: return content.minX();
        case ContentHorizontalAlignment::Right: return std::max(content.minX(), content.maxX() - contentWidth);
        case ContentHorizontalAlignment::Center: break;
    }
    // Content wider than the button starts at its left edge (the title's tail is cut).
    return std::max(content.minX(), content.minX() + (content.width() - contentWidth) / 2);
}

Rect Button::imageRect() const {
    const Size image = imageSize(), title = titleSize();
    const Rect content = contentRect();
    const double x = contentOriginX(image.width + title.width);
    // Image insets only move the picture, by left minus right and top minus bottom; they do not
    // change its size.
    return Rect(x + imageInsets_.left - imageInsets_.right, content.minY() + (content.height() - image.height) / 2
                    + imageInsets_.top - imageInsets_.bottom, image.width, image.height);
}

Rect Button::titleRect() const {
    const Size image = imageSize(), title = titleSize();
    const Rect content = contentRect();
    const double x = contentOriginX(image.width + title.width) + image.width;
    // Cuts the title at the right edge of the content. In an area from 0 to 100, an image 20 wide
    // and a title 120 wide start at 0, the title at 20, which leaves it 80. The insets are added
    // afterwards, so they move the title without changing this width.
    const double width = std::min(title.width, std::max(0.0, content.maxX() - x));
    return Rect(x + titleInsets_.left - titleInsets_.right,
                content.minY() + (content.height() - title.height) / 2 + titleInsets_.top - titleInsets_.bottom, width,
                title.height);
}

Size Button::sizeThatFits(Size) const {
    // Takes the natural image size, not imageSize, which shrinks to the present bounds and would
    // make the answer depend on the size being replaced.
    const Size image = currentImage().isNull() ? Size{} : currentImage().size();
    const Size title = titleSize();
    const Size background = currentBackgroundImage().isNull() ? Size{} : currentBackgroundImage().size();
    const double width = image.width + title.width + contentInsets_.left + contentInsets_.right;
    const double height = std::max(image.height, title.height) + contentInsets_.top + contentInsets_.bottom;
    // No side is below 30, and the background picture's size is also a minimum; the content insets
    // are not added to it.
    return {std::max({width, background.width, 30.0}), std::max({height, background.height, 30.0})};
}

void Button::draw(GraphicsContext& context, Rect bounds) const {
    // A disabled button without pictures of its own for that state shows its pictures faded.
    const bool fadesDisabled = !isEnabled();
    const Image background = currentBackgroundImage();
    const bool ownDisabledBackground = backgroundImages_.count(ControlStateDisabled) != 0;
    if (!background.isNull()) {
        context.drawImage(background, bounds, fadesDisabled && !ownDisabledBackground ? kDisabledImageAlpha : 1.0);
    }
    const Image image = currentImage();
    double dim = (isHighlighted() && adjustsImageWhenHighlighted_) ? 0.7 : 1.0;
    // Comes after the highlight so that the disabled fade replaces the 0.7 and does not multiply
    // with it.
    if (fadesDisabled && images_.count(ControlStateDisabled) == 0) dim = kDisabledImageAlpha;
    if (!image.isNull()) context.drawImage(image, imageRect(), dim);
    const std::string title = currentTitle();
    if (!title.empty()) {
        TextLayout layout;
        layout.numberOfLines = 1;
        // Font and line break mode are what the label gives to the drawing; the words and colour
        // come from the per-state maps.
        layout.lineBreakMode = titleLabel_->lineBreakMode();
        context.drawText(title, titleRect(), titleLabel_->font(), currentTitleColor(), layout);
    }
}

}  // namespace pf
