/*
 * Shows the day's events as rows and turns taps into creating, editing or deleting. Rows come from
 * dataArray_, a copy that refreshData takes from the hub's list and refreshView then draws, so the
 * two run in that order, on a plain appearance and at the end of a background reload. The option
 * button stores its event in currentItem_; the menu and confirmation blocks come back through
 * alertViewTag, which acts on that stored event. Blocks and queued work hold the page weakly, so
 * they do not keep it alive.
 */
#include "calendar/CalendarEventViewController.h"

#include "calendar/CalendarEventView.h"
#include "calendar/QVCalendarEventListCell.h"
#include "calendar/StoredEventDeletion.h"
#include "common/AlertView.h"
#include "common/LanguageHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/facade/HubListCaches.h"
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace qv {

namespace {

constexpr CommonPageViewController::Identity kEventPageIdentity = {"button_event_list", "ic_menu_preferences_tab", 2,
                                                         "Quorvane://LogList", ""};

std::string shareRangeWord(int64_t shareRange) {
    if (shareRange == 0) return AppConfig::shareRangePerson();
    if (shareRange == 1) return AppConfig::shareRangeDepartment();
    return AppConfig::shareRangeCompany();
}

// The start date never appears, and the end date joins the line only when the event runs past its
// first day. From 9:00 to 10:30 on one day the arguments are just 9, 0, 10, 30 and the place.
// All-day events return before any date is compared.
std::string timeLine(const CalendarEventInfo& event, bool nonJapaneseLanguage) {
    const std::string position = event.position.value_or("");
    if (event.isAllday) return pf::format("%@  %@", pf::localized("word_over_date"), position);
    const bool sameYear = event.startyear == event.endyear;
    if (sameYear && event.startmonth == event.endmonth && event.startday == event.endday) {
        return pf::format(pf::localized("custom_date_format3"), event.beginHour, event.beginMin, event.endHour,
                          event.endMin, position);
    }
    const std::string detail = event.eventDetail.value_or("");
    if (sameYear) {
        // Both branches use the same localized format key but pass the month differently, as an
        // abbreviation here and from endmonth directly below, so the placeholder in each
        // language's text has to match its branch.
        if (nonJapaneseLanguage) {
            return pf::format(pf::localized("custom_date_format2"), event.beginHour, event.beginMin,
                              monthAbbreviationNoDot(event.endmonth), event.endday, event.endHour, event.endMin, detail);
        }
        return pf::format(pf::localized("custom_date_format2"), event.beginHour, event.beginMin, event.endmonth,
                          event.endday, event.endHour, event.endMin, position);
    }
    if (nonJapaneseLanguage) {
        return pf::format(pf::localized("custom_date_format"), event.beginHour, event.beginMin,
                          monthAbbreviationNoDot(event.endmonth), event.endday, event.endyear, event.endHour,
                          event.endMin, detail);
    }
    // Argument order is part of the contract with the localized text: year, month, day here, but
    // month, day, year in the branch above.
    return pf::format(pf::localized("custom_date_format"), event.beginHour, event.beginMin, event.endyear,
                      event.endmonth, event.endday, event.endHour, event.endMin, position);
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. The page is owned by a shared_ptr
// before initialize runs, which anything calling shared_from_this needs.
std::shared_ptr<CalendarEventViewController> CalendarEventViewController::create() {
    std::shared_ptr<CalendarEventViewController> page(new CalendarEventViewController());
    page->initialize(kEventPageIdentity);
    return page;
}

// ---- appearance and leaving

void CalendarEventViewController::viewWillAppear(bool animated) {
    CommonPageViewController::viewWillAppear(animated);
    if (auto* item = containerItem()) {
        const std::weak_ptr<CalendarEventViewController> weak =
            std::static_pointer_cast<CalendarEventViewController>(shared_from_this());
        item->setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
            pf::localized("button_create_new_one"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
                if (const auto page = weak.lock()) page->createEvent();
            }));
    }
    // The flag is cleared before the reload starts, so the next appearance does not load again for
    // the same save. Until the reload ends the page keeps the rows it had, because the copy below
    // is skipped.
    if (isNeedRefresh_) {
        isNeedRefresh_ = false;
        refreshEventListBackGroud();
        return;
    }
    refreshData();
    refreshView();
}

void CalendarEventViewController::goBack() {
    CommonPageViewController::goBack();
    leaveContainer();
}

// ---- loads

void CalendarEventViewController::showReloadAlert(int64_t result) {
    if (result == ResultCode::kSuccess || result == ResultCode::kCancelled || result == ResultCode::kNotFound) return;
    if (result == ResultCode::kNoNetwork) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return;
    }
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_event_failed"));
}

void CalendarEventViewController::refreshEventListBackGroud() {
    commonAppDelegate::showActivitor();
    reloading_ = true;
    const std::weak_ptr<CalendarEventViewController> weak =
        std::static_pointer_cast<CalendarEventViewController>(shared_from_this());
    // dayLists() is evaluated here, on the calling thread, and its result is stored in the block,
    // so the worker does not touch the page. Without lists the result is kFailed, and the main
    // queue block still runs to take the overlay down.
    pf::DispatchQueue::global()->async([weak, lists = dayLists()] {
        const int64_t result = lists ? lists->refreshEventList() : ResultCode::kFailed;
        pf::DispatchQueue::main()->async([weak, result] {
            const auto page = weak.lock();
            if (page) showReloadAlert(result);
            commonAppDelegate::hideActivitor();
            if (!page) return;
            page->reloading_ = false;
            // Rows are copied again even after a failed load, so the table shows whatever the hub
            // holds now.
            page->refreshData();
            page->refreshView();
        });
    });
}

void CalendarEventViewController::refreshData() {
    dataArray_.clear();
    if (const auto lists = dayLists()) {
        for (auto& event : lists->eventListArray.copy()) dataArray_.push_back(std::move(event));
    }
}

void CalendarEventViewController::refreshView() {
    if (tableView()) tableView()->reloadData();
}

// ---- rows

std::shared_ptr<CalendarEventInfo> CalendarEventViewController::eventAt(int64_t row) const {
    return std::dynamic_pointer_cast<CalendarEventInfo>(recordAt(pf::IndexPath{0, row}));
}

CalendarEventViewController::RowLines CalendarEventViewController::rowLines(const CalendarEventInfo& event,
                                                                            bool nonJapaneseLanguage) {
    return {timeLine(event, nonJapaneseLanguage),
            pf::format(pf::localized("custom_owner"), shareRangeWord(event.shareRange), event.ownername.value_or("")),
            event.eventDetail.value_or("")};
}

std::shared_ptr<pf::TableViewCell> CalendarEventViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                     pf::IndexPath indexPath) {
    const auto event = eventAt(indexPath.row);
    if (!event) return std::make_shared<pf::TableViewCell>();
    const RowLines lines = rowLines(*event, isNonJapaneseLanguage());
    const std::weak_ptr<CalendarEventViewController> weak =
        std::static_pointer_cast<CalendarEventViewController>(shared_from_this());
    // optionClick reads sender.tag() as a row number, so the button's tag has to carry the row
    // passed as the last argument.
    return QVCalendarEventListCell::folderListCellFromTableView(
        &table, lines.top, lines.middle, lines.bottom, event->accessType(), event->shareRange, event->editpermission(),
        [weak](pf::Button& sender) {
            if (const auto page = weak.lock()) page->optionClick(sender.tag());
        },
        indexPath.row);
}

// ---- the person's actions

void CalendarEventViewController::openEditor(const std::shared_ptr<CalendarEventInfo>& event) {
    const auto model = hub();
    const auto lists = dayLists();
    if (!model) return;
    model->noNeedRefresh = true;
    std::string index = "-1";
    if (event) {
        // The editor is addressed by position in the hub's list, not by table row: the third event
        // gives "2", and "-1" stays for a new one. The search compares pointers, so if a reload
        // has replaced the event's object nothing is found and no editor opens.
        const auto hubEvents = lists ? lists->eventListArray.copy() : HubListCaches::EventList{};
        const auto found = std::find(hubEvents.begin(), hubEvents.end(), event);
        if (found == hubEvents.end()) return;
        index = pf::format("%ld", static_cast<int64_t>(found - hubEvents.begin()));
    }
    const auto editor = CalendarEventView::initWithIndex(index);
    const auto navigation = navigationController();
    if (!editor || !navigation) return;
    // Set before the push so that a save can reach needRefreshWhenExitCalendarEventView, whose
    // flag viewWillAppear reads when this page shows again.
    editor->setDelegateCalendarEventView(
        std::weak_ptr<CalendarEventViewDelegate>(std::static_pointer_cast<CalendarEventViewController>(shared_from_this())));
    navigation->pushViewController(editor, true);
}

void CalendarEventViewController::createEvent() { openEditor(nullptr); }

void CalendarEventViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (const auto event = eventAt(indexPath.row)) openEditor(event);
}

// The parameters decide separate entries: accessType 3 with canedit 1 gives show and delete,
// accessType 1 with canedit 0 gives edit alone.
std::vector<std::string> CalendarEventViewController::menuItems(int64_t accessType, int64_t canedit) {
    std::vector<std::string> keys;
    keys.emplace_back(accessType != kReadOnlyAccess ? "menu_file_edit" : "menu_file_show");
    if (canedit != 0) keys.emplace_back("menu_file_delete");
    return keys;
}

void CalendarEventViewController::optionClick(int64_t row) {
    const auto event = eventAt(row);
    if (!event) return;
    // The event itself is kept, not its row, so the choice still refers to the same object if
    // dataArray_ is refilled while the menu is open.
    currentItem_ = event;
    if (const auto model = hub()) model->noNeedRefresh = true;
    const std::weak_ptr<CalendarEventViewController> weak =
        std::static_pointer_cast<CalendarEventViewController>(shared_from_this());
    const auto choose = [weak](int64_t index) {
        return [weak, index] {
            if (const auto page = weak.lock()) page->alertViewTag(kRowMenuTag, index);
        };
    };
    std::vector<std::string> titles;
    std::vector<AlertView::Block> blocks;
    for (const std::string& key : menuItems(event->accessType(), event->canedit)) {
        titles.push_back(pf::localized(key));
        // Titles and blocks grow in the same pass, which keeps each title paired with its block.
        // The block reports the action's code and not its position: with edit and delete listed,
        // delete is at position 1 but reports 2.
        blocks.push_back(choose(key == "menu_file_show" ? kMenuShow : key == "menu_file_edit" ? kMenuEdit : kMenuDelete));
    }
    (void)AlertView::alertWithTitle(event->eventDetail.value_or(""), "", titles, blocks,
                                    pf::localized("button_cancel_japanese"), {});
}

// The tag tells the two alerts apart, since button 0 means show in the row menu and yes in the
// confirmation. Other pairs are ignored. openEditor treats null as a new event, so currentItem_
// must be set first, as optionClick does.
void CalendarEventViewController::alertViewTag(int64_t tag, int64_t buttonIndex) {
    if (tag == kRowMenuTag && (buttonIndex == kMenuShow || buttonIndex == kMenuEdit)) {
        openEditor(currentItem_);
    } else if (tag == kRowMenuTag && buttonIndex == kMenuDelete) {
        askToDelete();
    } else if (tag == kDeleteTag && buttonIndex == 0) {
        deleteCurrentItem();
    }
}

void CalendarEventViewController::askToDelete() {
    const std::weak_ptr<CalendarEventViewController> weak =
        std::static_pointer_cast<CalendarEventViewController>(shared_from_this());
    (void)AlertView::alertWithTitle(
        pf::localized("message_question_event_delete"), "", pf::localized("alert_yes"),
        [weak] {
            if (const auto page = weak.lock()) page->alertViewTag(kDeleteTag, 0);
        },
        pf::localized("alert_no"), {});
}

// The deletion is issued before the reload; in the other order the fetched list could still hold
// the event. Its outcome is not looked at here.
void CalendarEventViewController::deleteCurrentItem() {
    if (!currentItem_) return;
    if (const auto model = hub()) model->noNeedRefresh = false;
    StoredEventDeletion::run(*currentItem_);
    refreshEventListBackGroud();
}

}  // namespace qv
