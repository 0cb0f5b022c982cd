/*
 * Lays a dimming button over the whole window with the sort picker inside it, then animates the
 * picker up from below the bottom edge. The view tree is the only record of what is shown: the
 * button carries a fixed tag, and both closing and the shown test look it up again through that
 * tag, so no pointer has to be kept.
 */
#include "browser/FolderSortPicker.h"

#include "browser/SortSelectView.h"
#include "browser/SortSelectViewDelegate.h"
#include "browser/SortSelectViewDelegate2.h"
#include "common/commonAppDelegate.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace qv {

namespace {

constexpr double kCornerRadius = 4;
// Room for two rows beyond the items, so five items give a picker seven rows high.
constexpr double kHeaderAndCancelHeight = 2 * SortSelectView::kRowHeight;

std::shared_ptr<pf::View> backgroundOnWindow() {
    const auto window = commonAppDelegate::window();
    return window ? window->viewWithTag(FolderSortPicker::kBackgroundTag) : nullptr;
}

}  // namespace

std::shared_ptr<SortSelectView> FolderSortPicker::present(std::vector<std::string> items, int64_t selectedSort,
                                                         const std::shared_ptr<SortSelectViewDelegate>& delegate,
                                                         const std::shared_ptr<SortSelectViewDelegate2>& delegate2) {
    const auto window = commonAppDelegate::window();
    if (!window) return nullptr;
    const pf::Size area = window->bounds().size;
    const double width = area.width - 2 * kSideMargin;
    // Must be computed before items is moved into the picker below; after the move its size can no
    // longer be relied on.
    const double height = static_cast<double>(items.size()) * SortSelectView::kRowHeight + kHeaderAndCancelHeight;

    auto picker = SortSelectView::create({0, 0, width, height});
    picker->dataArray = std::move(items);
    picker->selectedSort = selectedSort;
    // Starts with its top on the window's bottom edge, so the animation changes only y: a 300-high
    // picker in an 800-high window goes from 800 to 800 - 300 - 7 = 493.
    picker->setFrame({kSideMargin, area.height, width, height});
    picker->setTableViewFrame({width, height});
    picker->delegateSortSelectView = delegate;
    picker->delegateSortSelectView2 = delegate2;
    picker->layer().setCornerRadius(kCornerRadius);
    picker->tableView()->layer().setCornerRadius(kCornerRadius);

    auto background = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect{0, 0, area.width, area.height});
    background->setBackgroundColor(pf::Color(0, 0, 0, 0.4));
    background->setTag(kBackgroundTag);
    // The handler captures nothing and finds the button by tag, so the button does not hold itself
    // alive.
    background->addTarget(pf::ControlEventTouchUpInside, [](pf::Control&) { dismiss(); });
    background->addSubview(picker);
    window->addSubview(background);
    pf::Animation::animateWithDuration(kSlideSeconds, [picker, area, width, height] {
        picker->setFrame({kSideMargin, area.height - height - kSideMargin, width, height});
    });
    return picker;
}

void FolderSortPicker::dismiss() {
    // The picker is a subview of the button and leaves with it. Does nothing when no picker is
    // shown.
    if (const auto background = backgroundOnWindow()) background->removeFromSuperview();
}

bool FolderSortPicker::isShown() { return backgroundOnWindow() != nullptr; }

}  // namespace qv
