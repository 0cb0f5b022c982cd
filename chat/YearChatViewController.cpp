/*
 * Lists the folders under the stored year and passes the chosen month on through stored keys. The
 * base class supplies the listing, the row lookup and the storing.
 */
#include "chat/YearChatViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/MonthChatListViewController.h"
#include "common/LanguageHelpers.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"

namespace qv {

YearChatViewController::YearChatViewController() = default;

void YearChatViewController::viewWillAppear(bool animated) {
    FormerChatViewController::viewWillAppear(animated);
    setTitle(pf::localized("chat_month_title"));
}

// The year's key is read at each call, so a newly stored year is picked up.
void YearChatViewController::syncTable() { fillFrom(listingPathOfKey(storedKey(kSelectYearKey))); }

std::string YearChatViewController::rowText(int64_t folderNumber) const { return localizedMonthName(folderNumber); }

void YearChatViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto folder = rowAt(indexPath.row);
    if (!folder) return;
    // Stored before the push, because the next screen is constructed without being told the month.
    storeChoice(kSelectMonthKey, *folder);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<MonthChatListViewController>(), true);
    }
}

}  // namespace qv
