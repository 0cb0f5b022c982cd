/*
 * Shows, hides and makes room for a search bar that the calling screen owns. The class keeps no
 * state: show fills the caller's pointer once, and placeTable is a separate call after show or
 * hide.
 */
#include "chat/ChatSearchBar.h"

#include "common/QVCommon.h"
#include "config/CommonAppConfig.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

namespace qv {

void ChatSearchBar::show(pf::View& screen, std::shared_ptr<pf::SearchBar>& bar, const std::string& placeholderKey,
                         std::weak_ptr<pf::SearchBarDelegate> delegate, const std::string& accessibilityLabel) {
    // A bar made by an earlier search is reused, so delegate and placeholder are set just once.
    if (!bar) {
        bar = std::make_shared<pf::SearchBar>(pf::Rect(0, 0, screen.bounds().size.width, kHeight));
        bar->setDelegate(std::move(delegate));
        bar->setShowsCancelButton(true);
        bar->setPlaceholder(pf::localized(placeholderKey));
        bar->setAccessibilityLabel(accessibilityLabel);
        screen.addSubview(bar);
    }
    bar->setHidden(false);
    // Drops the text left from the previous search.
    bar->setText({});
    (void)bar->becomeFirstResponder();
    bar->setTintColor(themeBlueColor());
}

void ChatSearchBar::hide(pf::SearchBar* bar) {
    if (!bar) return;
    (void)bar->resignFirstResponder();
    bar->setHidden(true);
}

void ChatSearchBar::placeTable(pf::TableView* table, bool belowSearchBar) {
    if (!table) return;
    // The bottom edge stays put: on a 667 high screen the list is 603 high at 0, or 559 high at
    // 44.
    const double top = belowSearchBar ? kHeight : 0;
    table->setFrame(
        pf::Rect(0, top, CommonAppConfig::getScreenWidth(), CommonAppConfig::getScreenHeight() - top - kBarsHeight));
}

}  // namespace qv
