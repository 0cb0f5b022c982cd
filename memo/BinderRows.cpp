/*
 * Gives the binder screens their row texts, row order and search bar. Name sorting compares the
 * same shownName the rows display, so the order matches what the user sees; other sort types go to
 * the order by time. Times are parsed from the record's text whenever they are needed, and nothing
 * is cached. The sorts dereference each entry, so lists must hold no null records.
 */
#include "memo/BinderRows.h"

#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "storage/facade/FileKindIcons.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/SearchBar.h"

#include <algorithm>

namespace qv {

namespace {

// The last-modified time, or the earliest time for one that does not parse.
pf::Date modifiedTime(const fileInformation& record) {
    return Rfc1123Date::dateFromRFC1123(fileInformation::textOf(record.lastModifiedTime)).value_or(pf::Date());
}

}  // namespace

std::string BinderRows::shownName(const fileInformation& record) {
    // The local holds the configuration for the whole call, because names points into it. With no
    // configuration or no dictionary, names is null.
    const auto config = commonAppDelegate::config();
    const auto* names = config && config->displaynameShowDic ? &*config->displaynameShowDic : nullptr;
    return record.displayNameShow(names);
}

void BinderRows::sortNewestFirst(FileInfoList& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        // The operands are swapped to put later times first: with a at 10:00 and b at 12:00, a
        // does not precede b. Equal times precede neither way, so they keep their order.
        return modifiedTime(*b) < modifiedTime(*a);
    });
}

void BinderRows::sortBinders(FileInfoList& list, int64_t sortType) {
    // Type 7 ends up here, and so does an unknown value.
    if (sortType != kSortNameUp && sortType != kSortNameDown) return sortNewestFirst(list);
    const bool ascending = sortType == kSortNameUp;
    std::stable_sort(list.begin(), list.end(), [ascending](const auto& a, const auto& b) {
        const int order = pf::compareLocalized(shownName(*a), shownName(*b));
        // Both directions are strict, so equal names give false either way. Negating the ascending
        // test instead would break the ordering stable_sort requires.
        return ascending ? order < 0 : order > 0;
    });
}

std::string BinderRows::dateLine(const fileInformation& record, const std::string& formatKey) {
    const auto modified = Rfc1123Date::dateFromRFC1123(fileInformation::textOf(record.lastModifiedTime));
    if (!modified) return {};
    const pf::DateComponents parts = pf::Calendar().components(*modified);
    return pf::format(pf::localized(formatKey), static_cast<int64_t>(parts.year), static_cast<int64_t>(parts.month),
                      static_cast<int64_t>(parts.day), static_cast<int64_t>(parts.hour),
                      static_cast<int64_t>(parts.minute));
}

void BinderRows::markAsBinderMemo(fileInformation& record) {
    record.isBinder = true;
    record.canEdit = 1;
    record.fileExt = FileKindIcons::kKindMemo;
}

std::shared_ptr<pf::SearchBar> BinderRows::makeSearchBar(double width, const std::string& placeholderKey,
                                                         std::weak_ptr<pf::SearchBarDelegate> delegate) {
    auto bar = std::make_shared<pf::SearchBar>(pf::Rect(0, 0, width, kRowHeight));
    // The row height is only a starting frame; sizeToFit may change it.
    bar->sizeToFit();
    // The delegate is weak, so the bar does not keep its screen alive.
    bar->setDelegate(std::move(delegate));
    bar->setShowsCancelButton(true);
    bar->setPlaceholder(pf::localized(placeholderKey));
    bar->setAccessibilityLabel("binder-search-bar");
    return bar;
}

void BinderRows::showSearchBar(pf::View& parent, const std::shared_ptr<pf::SearchBar>& bar, bool clearText) {
    // The bar joins the view before it asks for the keyboard. This also brings back a bar that an
    // earlier cancel removed.
    parent.addSubview(bar);
    (void)bar->becomeFirstResponder();
    if (clearText) bar->setText({});
}

}  // namespace qv
