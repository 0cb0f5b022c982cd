/*
 * Builds four tagged buttons once, sizes them by the type kept in the bar's own tag, and sends
 * every touch-down to one shared action that can tell them apart by tag.
 */
#include "memo/MemoBottomView.h"

#include "common/QVCommon.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"

namespace qv {

MemoBottomView::MemoBottomView(pf::Rect frame, int64_t type) : pf::View(frame) {
    setTag(type);
    setBackgroundColor(QVCommon::dynamicWhiteColor());
    for (size_t index = 0; index < buttons_.size(); ++index) {
        auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom);
        button->setTag(static_cast<int64_t>(index));
        button->setTitleColor(themeBlueColor());
        button->setTitleColor(pf::Color(0.5, 0.5, 0.5), pf::ControlStateHighlighted);
        button->setAdjustsImageWhenHighlighted(true);
        addSubview(button);
        buttons_[index] = std::move(button);
    }
    // Comes last because layOutButtons reads the bar's tag and dereferences all four buttons.
    layOutButtons();
}

void MemoBottomView::layOutButtons() {
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    const bool operations = tag() == kOperationsType;
    const double unit = width / (operations ? 4 : 3);
    for (size_t index = 0; index < 3; ++index) {
        // One point stays free after each of these. An operations bar 400 wide has unit 100: three
        // buttons 99 wide at 0, 100 and 200, then the fourth 100 wide at 300.
        buttons_[index]->setFrame(pf::Rect(unit * static_cast<double>(index), 0, unit - 1, height));
    }
    buttons_[3]->setFrame(operations ? pf::Rect(unit * 3, 0, unit, height) : pf::Rect());
}

void MemoBottomView::setTitles(const std::array<std::string, 4>& titleKeys) {
    for (size_t index = 0; index < buttons_.size(); ++index) {
        buttons_[index]->setTitle(pf::localized(titleKeys[index]));
        buttons_[index]->setAccessibilityLabel(titleKeys[index]);
    }
}

void MemoBottomView::setAction(std::function<void(pf::Button&)> action) {
    for (const auto& button : buttons_) {
        // Earlier touch-down targets go first, so a second call replaces the action; otherwise one
        // touch would run it once per call.
        button->removeTargets(pf::ControlEventTouchDown);
        button->addTarget(pf::ControlEventTouchDown,
                          [action](pf::Control& sender) { action(static_cast<pf::Button&>(sender)); });
    }
}

}  // namespace qv
