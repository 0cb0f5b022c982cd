/*
 * Covers a view with a dimming layer and a centred box for a spinner and a text, and takes it off
 * again. The box is sized from the measured text, and the overlay handed back by show is the only
 * link to hide, as nothing is remembered between the two calls.
 */
#include "viewer/DocProgressOverlay.h"

#include "platform/graphics/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

namespace qv {

namespace {

constexpr double kBoxHeight = 50;
constexpr double kTextLeft = 50;
// Covers the 50 left of the text, where the spinner sits, and leaves 10 free at its right.
constexpr double kBoxExtraWidth = 60;
constexpr double kCornerRadius = 10;
constexpr double kTextSize = 15;

}  // namespace

std::shared_ptr<pf::View> DocProgressOverlay::show(const std::shared_ptr<pf::View>& view, const std::string& text) {
    if (!view) return nullptr;
    const pf::Rect bounds = view->bounds();
    auto overlay = std::make_shared<pf::View>(bounds);
    overlay->setBackgroundColor(pf::Color(0, 0, 0, 0.5));
    overlay->setUserInteractionEnabled(true);

    auto label = std::make_shared<pf::Label>();
    label->setText(text);
    label->setFont(pf::Font::systemFont(kTextSize));
    label->setTextColor(pf::Color::white());
    label->setTextAlignment(pf::TextAlignment::Center);
    // The text is measured first because the box depends on it: a text 100 wide in a view 320 wide
    // gives a box of 160 at x 80.
    const double textWidth = label->sizeThatFits(pf::Size{bounds.width(), kBoxHeight}).width;
    const double boxWidth = textWidth + kBoxExtraWidth;
    auto box = std::make_shared<pf::View>(pf::Rect((bounds.width() - boxWidth) / 2, (bounds.height() - kBoxHeight) / 2,
                                                   boxWidth, kBoxHeight));
    box->setBackgroundColor(pf::Color(0, 0, 0, 0.7));
    box->layer().setCornerRadius(kCornerRadius);
    label->setFrame(pf::Rect(kTextLeft, 0, textWidth, kBoxHeight));

    auto spinner = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorViewStyle::WhiteLarge);
    spinner->setFrame(pf::Rect(10, 5, 40, 40));
    spinner->startAnimating();
    box->addSubview(spinner);
    box->addSubview(label);
    overlay->addSubview(box);
    view->addSubview(overlay);
    return overlay;
}

void DocProgressOverlay::hide(const std::shared_ptr<pf::View>& overlay) {
    // Accepts the null that show returns when it has no view to cover.
    if (overlay) overlay->removeFromSuperview();
}

}  // namespace qv
