/*
 * Lists the month folders under the selectYear key through the base class's fillFrom and turns
 * each folder name into a month name for its row. The owner must set selectYear before the first
 * listing; a tapped row hands it on with the folder's own key.
 */
#include "memo/YearMemoViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/LanguageHelpers.h"
#include "memo/BinderOperations.h"
#include "memo/MonthMemoListViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"

#include <charconv>

namespace qv {

YearMemoViewController::YearMemoViewController() { setTitle({}); }

void YearMemoViewController::viewWillAppear(bool animated) {
    FormerMemoViewController::viewWillAppear(animated);
    setTitle(pf::localized("binder_month_title"));
}

void YearMemoViewController::syncTable() { fillFrom(BinderOperations::memoAreaPathOfKey(selectYear)); }

std::string YearMemoViewController::rowText(const std::string& folderName) const {
    int64_t month = 0;
    const auto parsed = std::from_chars(folderName.data(), folderName.data() + folderName.size(), month);
    // The whole name has to be a number: "12" gives 12 and "07" gives 7, while "7a" stops early
    // and an empty name fails, so both show an empty row.
    if (parsed.ec != std::errc() || parsed.ptr != folderName.data() + folderName.size()) return {};
    return localizedMonthName(month);
}

void YearMemoViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto folder = rowAt(indexPath.row);
    if (!folder) return;
    auto memos = std::make_shared<MonthMemoListViewController>();
    memos->selectYear = selectYear;
    memos->selectMonth = fileInformation::textOf(folder->uk);
    if (auto navigation = navigationController()) navigation->pushViewController(memos, true);
}

}  // namespace qv
