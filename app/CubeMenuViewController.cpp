#include "app/CubeMenuViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <atomic>

namespace qv {

namespace {
std::atomic<int> menusMade{0};
}  // namespace

CubeMenuViewController::CubeMenuViewController() { ++menusMade; }

int CubeMenuViewController::instancesMade() { return menusMade.load(); }

void CubeMenuViewController::loadView() {
    QVViewController::loadView();
    const double width = pf::Screen::main().bounds().size.width;
    titleLabel_ = std::make_shared<pf::Label>(pf::Rect{10, 80, width - 20, 40});
    titleLabel_->setFont(pf::Font::boldSystemFont(20));
    titleLabel_->setTextAlignment(pf::TextAlignment::Center);
    titleLabel_->setText(pf::localized("menu_main"));
    view()->addSubview(titleLabel_);
}

void CubeMenuViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

}  // namespace qv
