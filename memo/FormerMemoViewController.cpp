/*
 * Lists one folder's children as table rows and turns a tap into a push of the next screen. Each
 * appearance runs syncTable, which builds a path from the hub's binder name; fillFrom lists that
 * path into tableSource_ and reloads the table. The table callbacks read tableSource_, so array
 * and table must change together. A subclass can replace syncTable and rowText and keep the rest.
 */
#include "memo/FormerMemoViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "memo/BinderMemoFile.h"
#include "memo/BinderOperations.h"
#include "memo/YearMemoViewController.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <charconv>

namespace qv {

FormerMemoViewController::FormerMemoViewController() {
    setHidesBottomBarWhenPushed(true);
    setTitle(pf::localized("binder_year_title"));
}

void FormerMemoViewController::loadView() {
    QVViewController::loadView();
    myTableView_ = std::make_shared<pf::TableView>(
        pf::Rect(0, 0, CommonAppConfig::getScreenWidth(), view()->bounds().size.height - 20));
    // shared_from_this needs a shared_ptr owner, so this wiring cannot move into the constructor.
    // The screen owns the table strongly and hands it weak pointers back, which avoids an
    // ownership cycle.
    const auto weak = std::static_pointer_cast<FormerMemoViewController>(shared_from_this());
    myTableView_->setDataSource(std::weak_ptr<pf::TableViewDataSource>(weak));
    myTableView_->setDelegate(std::weak_ptr<pf::TableViewDelegate>(weak));
    myTableView_->setRowHeight(kRowHeight);
    myTableView_->setAccessibilityLabel("binder-folder-table");
    view()->addSubview(myTableView_);
}

void FormerMemoViewController::viewDidAppear(bool animated) {
    syncTable();
    QVViewController::viewDidAppear(animated);
}

void FormerMemoViewController::syncTable() {
    const auto hub = commonAppDelegate::calDataManger();
    // With no hub or no current binder the name is empty, and the path is the memo area folder
    // followed by a bare slash.
    const std::string binder = hub ? hub->currentBinderName.value_or("") : std::string();
    fillFrom(pf::format("%@/%@", std::string(BinderMemoFile::kMemoAreaFolder), binder));
}

void FormerMemoViewController::fillFrom(const std::string& path) {
    tableSource_.clear();
    tableSource_ = BinderOperations::listFolderWithActivity(path);
    if (myTableView_) myTableView_->reloadData();
}

// An index outside the listing gives nullptr; the cell then shows blank text and a tap does
// nothing.
std::shared_ptr<fileInformation> FormerMemoViewController::rowAt(int64_t row) const {
    if (row < 0 || row >= static_cast<int64_t>(tableSource_.size())) return nullptr;
    return tableSource_[static_cast<size_t>(row)];
}

std::string FormerMemoViewController::rowText(const std::string& folderName) const {
    // from_chars reads the leading number and stops at the first other character: "2023" and
    // "2023x" both give 2023. A name without a leading number, or with one too large for int64_t,
    // leaves the 0 set here.
    int64_t year = 0;
    (void)std::from_chars(folderName.data(), folderName.data() + folderName.size(), year);
    return pf::format(pf::localized("year_jp"), year);
}

int64_t FormerMemoViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(tableSource_.size());
}

double FormerMemoViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell> FormerMemoViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                   pf::IndexPath indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("SettingCell");
    if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, "SettingCell");
    const auto folder = rowAt(indexPath.row);
    cell->textLabel()->setText(folder ? rowText(fileInformation::textOf(folder->displayName)) : std::string());
    cell->textLabel()->setFont(pf::Font::systemFont(14));
    cell->textLabel()->setTextColor(themeBlueColor());
    return cell;
}

void FormerMemoViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto folder = rowAt(indexPath.row);
    if (!folder) return;
    auto months = std::make_shared<YearMemoViewController>();
    // Set before the push, so the year is there when the months screen loads. It comes from uk,
    // while the row's text comes from displayName.
    months->selectYear = fileInformation::textOf(folder->uk);
    if (auto navigation = navigationController()) navigation->pushViewController(months, true);
}

}  // namespace qv
