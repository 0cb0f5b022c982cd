/*
 * Stacks two labels on the base screen's view, the name at mid-height and the detail text under
 * it. Detail lines may arrive before or after the view exists: they are always stored, loadView
 * renders whatever is stored by then, and a later change also goes straight to the label.
 */
#include "screens/PlaceholderScreen.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <memory>

namespace qv {

namespace {
constexpr double kNameHeight = 40;
constexpr double kNameFontSize = 18;
constexpr double kDetailFontSize = 13;
constexpr double kDetailMargin = 10;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    // The separator depends on the text so far, not on the position, so leading empty lines
    // vanish: {"", "a"} gives "a", while {"a", "", "b"} keeps its blank row.
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}
}  // namespace

// The title is read from the member because the parameter has already been moved from.
PlaceholderScreen::PlaceholderScreen(std::string name) : name_(std::move(name)) { setTitle(name_); }

void PlaceholderScreen::loadView() {
    // Must come first: it sets the view whose bounds size both labels.
    QVViewController::loadView();
    const pf::Rect bounds = view()->bounds();
    auto label = std::make_shared<pf::Label>(pf::Rect(0, (bounds.height() - kNameHeight) / 2, bounds.width(), kNameHeight));
    label->setFont(pf::Font::systemFont(kNameFontSize));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setText(name_);
    label->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleTopMargin |
                               pf::AutoresizingFlexibleBottomMargin);
    view()->addSubview(label);
    // In a view 480 high the name spans 220 to 260, so the details start at 260 and get 480 - 260
    // - 10 = 210.
    const double top = label->frame().maxY();
    detailLabel_ = std::make_shared<pf::Label>(
        pf::Rect(kDetailMargin, top, bounds.width() - 2 * kDetailMargin, bounds.height() - top - kDetailMargin));
    detailLabel_->setFont(pf::Font::systemFont(kDetailFontSize));
    detailLabel_->setNumberOfLines(0);
    detailLabel_->setTextAlignment(pf::TextAlignment::Center);
    detailLabel_->setText(joined(detailLines_));
    detailLabel_->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleTopMargin);
    view()->addSubview(detailLabel_);
}

void PlaceholderScreen::setDetailLines(std::vector<std::string> lines) {
    detailLines_ = std::move(lines);
    // The label is null until loadView has run.
    if (detailLabel_) detailLabel_->setText(joined(detailLines_));
}

void PlaceholderScreen::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    // Shows the bar again if the screen before had hidden it; there is no navigation controller
    // outside a stack.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

}  // namespace qv
