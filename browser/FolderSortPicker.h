#pragma once
// Shows the sort picker over the application window: a full-window dimmed button (tag 46688)
// holding the picker, which slides up from the bottom edge over 0.3 s; a tap on the button
// outside the picker closes both. No state of its own: the window holds the views. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class SortSelectView;
class SortSelectViewDelegate;
class SortSelectViewDelegate2;

class FolderSortPicker {
public:
    FolderSortPicker() = delete;

    static constexpr int64_t kBackgroundTag = 46688;
    static constexpr double kSideMargin = 7;
    static constexpr double kSlideSeconds = 0.3;

    // The picker shown with the items, selectedSort checked; nullptr without a window.
    static std::shared_ptr<SortSelectView> present(std::vector<std::string> items, int64_t selectedSort,
                                                   const std::shared_ptr<SortSelectViewDelegate>& delegate,
                                                   const std::shared_ptr<SortSelectViewDelegate2>& delegate2);
    // Removes the dimmed button with the picker in it.
    static void dismiss();
    static bool isShown();
};

}  // namespace qv
