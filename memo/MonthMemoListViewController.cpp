/*
 * Narrows the memo list to one month by pointing its home path at the chosen folder before the
 * base class appears. The caller must fill selectYear and selectMonth before the screen is shown,
 * since both the path and the title are worked out from them on each appearance.
 */
#include "memo/MonthMemoListViewController.h"

#include "common/LanguageHelpers.h"
#include "config/CommonAppConfig.h"
#include "memo/BinderDefaulteHeader.h"
#include "memo/BinderMemoFile.h"
#include "memo/BinderOperations.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

#include <charconv>

namespace qv {

namespace {

// Reads leading digits and stops at the first other character: "03" gives 3. Text with no leading
// number, or one too large, leaves the 0.
int64_t numberOf(const std::string& text) {
    int64_t value = 0;
    (void)std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

void MonthMemoListViewController::loadView() {
    MemoListViewController::loadView();
    headerView()->setHidden(true);
    const auto& size = view()->bounds().size;
    // The table takes the whole view, as the hidden header needs no room above it.
    tableView()->setFrame(pf::Rect(0, 0, size.width, size.height));
    setHidesBottomBarWhenPushed(true);
    navigationItem().setRightBarButtonItem(nullptr);
}

void MonthMemoListViewController::viewWillAppear(bool animated) {
    // Must come before the base call, so that whatever the base reads from the home path is
    // already the chosen month's.
    setHomeDirPath(BinderOperations::memoAreaPathOfKey(selectMonth));
    MemoListViewController::viewWillAppear(animated);
    const std::string year = BinderMemoFile::lastComponent(selectYear);
    const std::string month = localizedMonthShortName(numberOf(BinderMemoFile::lastComponent(selectMonth)));
    const std::string format = pf::localized("binder_monthly_old_messages");
    // The arguments fill the localized format in order, so a non-Japanese text must place the
    // month first and the Japanese one the year first.
    setTitle(isNonJapaneseLanguage() ? pf::format(format, month, year) : pf::format(format, year, month));
}

void MonthMemoListViewController::viewDidAppear(bool animated) {
    MemoListViewController::viewDidAppear(animated);
    // Done after the base call, so a footer set there is removed too.
    tableView()->setTableFooterView(nullptr);
}

}  // namespace qv
