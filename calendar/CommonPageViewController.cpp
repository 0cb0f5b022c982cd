/*
 * Gives a pair of day pages their common table, title and back button, and leaves filling the rows
 * and leaving the screen to the subclasses. A page takes its place in the pair from initialize and
 * its day from setCurrentMonthDay. loadView then makes the table, which draws its row count from
 * dataArray_, and viewWillAppear writes the day and the back button to the tab container instead
 * of the page itself. The table and the button get weak pointers to the page, so neither keeps it
 * alive.
 */
#include "calendar/CommonPageViewController.h"

#include "calendar/SwipeToolView.h"
#include "common/LanguageHelpers.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "storage/schedule/CalendarLogInfo.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace qv {

namespace {

constexpr double kNavigationBarHeight = 64;
constexpr double kTabBarHeight = 48;
constexpr double kTallScreenInset = 60;

}  // namespace

std::shared_ptr<CalendarDataManager> CommonPageViewController::hub() { return commonAppDelegate::calDataManger(); }

std::shared_ptr<HubListCaches> CommonPageViewController::dayLists() {
    const auto model = hub();
    return model ? model->listCaches : nullptr;
}

void CommonPageViewController::initialize(const Identity& identity) {
    // A second call ends here, so the first identity stays even if the later one differs.
    if (initialized_) return;
    initialized_ = true;
    totalPage_ = kPagesInPair;
    pageIndex_ = identity.pageIndex;
    leftPageUrl_ = identity.leftPageUrl;
    rightPageUrl_ = identity.rightPageUrl;
    setTitle(pf::localized(identity.titleKey));
    pf::TabBarItem& item = tabBarItem();
    item.image = pf::Image::named(identity.tabImage);
    item.tag = kTabTag;
}

std::string CommonPageViewController::dayTitle(int64_t month, int64_t day) {
    if (isNonJapaneseLocale()) return pf::format("%@ %ld", monthAbbreviation(month), day);
    return pf::format(pf::localized("custom_month_day"), month, day);
}

// Only stores the day. The container's title is written in viewWillAppear, so a call made while
// the page is showing has no visible effect until it appears again.
void CommonPageViewController::setCurrentMonthDay(int64_t month, int64_t day) {
    currentMonth_ = month;
    currentDay_ = day;
}

void CommonPageViewController::loadView() {
    QVViewController::loadView();
    // Rows from before are dropped, so a subclass has to fill dataArray_ after this loadView has
    // run, not before.
    dataArray_.clear();
    const double tallInset = QVCommon::isIphoneXOverScreenSize() ? kTallScreenInset : 0;
    // On a screen 800 high the table gets 800 - 64 - 48 = 688, or 628 when the tall screen inset
    // applies.
    tableView_ = std::make_shared<pf::TableView>(
        pf::Rect(0, 0, CommonAppConfig::getScreenWidth(),
                 CommonAppConfig::getScreenHeight() - kNavigationBarHeight - kTabBarHeight - tallInset),
        pf::TableViewStyle::Plain);
    const std::weak_ptr<CommonPageViewController> weak =
        std::static_pointer_cast<CommonPageViewController>(shared_from_this());
    tableView_->setDataSource(weak);
    tableView_->setDelegate(weak);
    tableView_->setAccessibilityLabel(title());
    view()->addSubview(tableView_);
    showToolbar(false);
}

// The pointer refers into the container and carries no ownership: test it for null and use it at
// once instead of storing it.
pf::NavigationItem* CommonPageViewController::containerItem() {
    const auto container = tabBarController();
    return container ? &container->navigationItem() : nullptr;
}

void CommonPageViewController::viewWillAppear(bool animated) {
    // The title and back button set below sit in this bar, so a bar left hidden by another screen
    // would keep them out of sight.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    showToolbar(true);
    QVViewController::viewWillAppear(animated);
    if (const auto container = tabBarController()) container->setTitle(dayTitle(currentMonth_, currentDay_));
    if (auto* item = containerItem()) {
        const std::weak_ptr<CommonPageViewController> weak =
            std::static_pointer_cast<CommonPageViewController>(shared_from_this());
        // Both pages share the container's item, so the button is made anew on appearance;
        // otherwise a tap would still run goBack on the page shown before.
        item->setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
            pf::localized("button_back"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
                if (const auto page = weak.lock()) page->goBack();
            }));
    }
}

void CommonPageViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    showToolbar(false);
}

unsigned CommonPageViewController::supportedInterfaceOrientations() const {
    return pf::InterfaceOrientationMaskPortrait;
}

void CommonPageViewController::showToolbar(bool shown) {
    if (toolbar_) toolbar_->setHidden(!shown);
}

void CommonPageViewController::goBack() { showToolbar(false); }

// The pop takes whichever screen is on top of the stack, so the container has to be the top one
// when this runs.
void CommonPageViewController::leaveContainer() {
    const auto navigation = navigationController();
    if (navigation) navigation->popViewControllerAnimated(true);
}

void CommonPageViewController::pageChanged(bool /*toLeft*/) {}

void CommonPageViewController::didSelectObject(const std::shared_ptr<CalendarLogInfo>& /*record*/,
                                               pf::IndexPath /*indexPath*/) {}

std::shared_ptr<CalendarLogInfo> CommonPageViewController::recordAt(pf::IndexPath indexPath) const {
    // The sign is tested before the cast, so row -1 cannot become a huge index. With three
    // records, rows 0 to 2 pass and row 3 gives null.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArray_.size())) return nullptr;
    return dataArray_[static_cast<size_t>(indexPath.row)];
}

// Counted when the table asks, so a subclass that changes dataArray_ has to reload the table
// afterwards.
int64_t CommonPageViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(dataArray_.size());
}

std::shared_ptr<pf::TableViewCell> CommonPageViewController::cellForRowAtIndexPath(pf::TableView& /*table*/,
                                                                                  pf::IndexPath /*indexPath*/) {
    return std::make_shared<pf::TableViewCell>();
}

double CommonPageViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

}  // namespace qv
