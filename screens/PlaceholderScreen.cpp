#include "screens/PlaceholderScreen.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <memory>

namespace qv {

namespace {
constexpr double kNameHeight = 40;
constexpr double kNameFontSize = 18;
}  // namespace

PlaceholderScreen::PlaceholderScreen(std::string name) : name_(std::move(name)) { setTitle(name_); }

void PlaceholderScreen::loadView() {
    QVViewController::loadView();
    const pf::Rect bounds = view()->bounds();
    auto label = std::make_shared<pf::Label>(pf::Rect(0, (bounds.height() - kNameHeight) / 2, bounds.width(), kNameHeight));
    label->setFont(pf::Font::systemFont(kNameFontSize));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setText(name_);
    label->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleTopMargin |
                               pf::AutoresizingFlexibleBottomMargin);
    view()->addSubview(label);
}

void PlaceholderScreen::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

}  // namespace qv
