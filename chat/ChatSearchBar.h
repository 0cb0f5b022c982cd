#pragma once
// The search bar of the chat lists (rooms, a former month): made on first use at the top of
// the screen with a cancel button and a placeholder, then on every search shown empty, focused
// and tinted, with the list moved below it; hidden again, the list takes the screen back.
// Main thread only.

#include <memory>
#include <string>

namespace pf {
class SearchBar;
class SearchBarDelegate;
class TableView;
class View;
}  // namespace pf

namespace qv {

class ChatSearchBar {
public:
    ChatSearchBar() = delete;

    static constexpr double kHeight = 44;
    // Status and navigation bars: a list takes the screen's height less this.
    static constexpr double kBarsHeight = 64;

    static void show(pf::View& screen, std::shared_ptr<pf::SearchBar>& bar, const std::string& placeholderKey,
                     std::weak_ptr<pf::SearchBarDelegate> delegate, const std::string& accessibilityLabel);
    static void hide(pf::SearchBar* bar);
    // The list at the screen's top, or below the bar.
    static void placeTable(pf::TableView* table, bool belowSearchBar);
};

}  // namespace qv
