/*
 * Makes ready-styled buttons through factory functions. The black and red styles start as the
 * default one and then replace its colors, so they keep its rounded corners and border width. The
 * page tab is built separately on the custom button type and gets no border here.
 */
#include "common/QVButton.h"

#include "common/LayerColor.h"
#include "common/QVCommon.h"

namespace qv {

namespace {

constexpr pf::Rect kDefaultFrame{0, 0, 200, 40};
const pf::Color kPlatformGray(0.5, 0.5, 0.5);
const pf::Color kPlatformRed(1, 0, 0);

// Replaces the highlighted gray set by initQVButton too, so the title keeps its color while
// pressed. The border is colored separately because it belongs to the layer.
void applyTitleColors(QVButton& button, const pf::Color& color) {
    button.setTitleColor(color, pf::ControlStateNormal);
    button.setTitleColor(color, pf::ControlStateHighlighted);
    button.setTitleColor(kPlatformGray, pf::ControlStateDisabled);
    button.layer().setBorderColor(layerColorNow(color));
}

}  // namespace

std::shared_ptr<QVButton> QVButton::createNewQVButtonDefault() {
    auto button = std::make_shared<QVButton>(pf::ButtonType::System);
    button->initQVButton();
    button->setFrame(kDefaultFrame);
    return button;
}

std::shared_ptr<QVButton> QVButton::createNewQVButtonBlack() {
    // The default style must come first, or it would overwrite the colors applied next.
    std::shared_ptr<QVButton> button = createNewQVButtonDefault();
    applyTitleColors(*button, QVCommon::dynamicBlackColor());
    return button;
}

std::shared_ptr<QVButton> QVButton::createNewQVButtonRed() {
    std::shared_ptr<QVButton> button = createNewQVButtonDefault();
    applyTitleColors(*button, kPlatformRed);
    return button;
}

std::shared_ptr<QVButton> QVButton::createNewQVButtonPageSelect() {
    auto button = std::make_shared<QVButton>(pf::ButtonType::Custom);
    // Decoded once: a long list has a tab for each of its pages.
    static const pf::Image selected =
        QVCommon::createDarkModeImage("PageNumberSelected").resizableWithCapInsets(pf::EdgeInsets{0, 19, 0, 19});
    // Set for the disabled state alone: the owner marks the current page by disabling its tab. The
    // insets keep 19 points at the left and right ends unstretched, so the ends hold their shape
    // at various widths.
    button->setBackgroundImage(selected, pf::ControlStateDisabled);
    button->titleLabel().setFont(pf::Font::boldSystemFont(13));
    button->setTitleColor(pf::Color::fromRgb255(87, 107, 149), pf::ControlStateNormal);
    button->setTitleShadowColor(pf::Color(1, 1, 1, 0.9), pf::ControlStateNormal);
    button->setTitleColor(pf::Color::white(), pf::ControlStateDisabled);
    button->setTitleShadowColor(pf::Color(0, 0, 0, 0.5), pf::ControlStateDisabled);
    // A starting size until the owner sets its own frame.
    button->setFrame(kDefaultFrame);
    return button;
}

void QVButton::initQVButton() {
    const pf::Color blue = pf::Color::fromRgb255(0, 140, 255);
    setTitleColor(blue, pf::ControlStateNormal);
    setTitleColor(pf::Color::fromRgb255(100, 100, 100), pf::ControlStateHighlighted);
    layer().setCornerRadius(5);
    layer().setBorderColor(blue);
    layer().setBorderWidth(1);
}

}  // namespace qv
