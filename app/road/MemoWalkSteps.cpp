/*
 * Registers the scripted steps that drive the binder and memo screens through a pf::Driver. A step
 * asks the driver for its top screen, casts it to the class it needs, and fails with a reason in
 * `detail` when something else is there. Steps that depend on a list wait in waitHeld() until the
 * list has no request pending and the app's overlay is idle, and then read rows or tap. Nothing is
 * kept between steps: the screen one step leaves on top is what the next one starts from, so a
 * script must call them in screen order.
 */
#include "app/road/MemoWalkSteps.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "app/CubeMenuViewController.h"
#include "app/QuorvaneAppDelegate.h"
#include "memo/BinderRows.h"
#include "memo/BinderViewController.h"
#include "memo/FormerMemoViewController.h"
#include "memo/MemoCreateViewController.h"
#include "memo/MemoEditView.h"
#include "memo/MemoListViewController.h"
#include "memo/YearMemoViewController.h"
#include "screens/ActivityOverlay.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/Driver.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace qv {

namespace {

// The limit of every waitHeld() call here; unlike in the other step files, a script cannot choose
// it.
constexpr double kListingSeconds = 10;

// Turns the main loop until `done`, the clock held: the lists' requests run on global queues.
bool waitHeld(pf::Driver& driver, const std::function<bool()>& done) {
    // The outcome is taken before settle(), so it says whether `done` held when the wait ended,
    // not what settling changed afterwards. Settling happens after a timeout too.
    const bool reached = pf::RunLoop::main()->runUntil(done, kListingSeconds, pf::RunLoop::VirtualTime::hold);
    driver.settle();
    return reached;
}

// The count belongs to the whole app, so an activity of any screen keeps these waits open, not
// just one of the list's own.
bool overlayGone() { return QuorvaneAppDelegate::shared().overlay().activityCount() == 0; }

// Without a newline find() gives npos and substr() then returns the whole text: "Milk\nEggs" gives
// "Milk", "Milk" stays "Milk".
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Takes the list on top once, before the wait, so the binder screen must be there already. Null
// means failure, with the reason in `detail`; an empty list is a success that reports "0 binders".
std::shared_ptr<BinderViewController> listedBinders(pf::Driver& driver, std::string& detail) {
    const auto list = std::dynamic_pointer_cast<BinderViewController>(driver.topViewController());
    if (!list) {
        detail = "no binder list on top";
        return nullptr;
    }
    if (!waitHeld(driver, [&] { return list->pendingRefreshes() == 0 && overlayGone(); })) {
        detail = "the binders were not listed";
        return nullptr;
    }
    detail = std::to_string(list->dataArray().size()) + " binders";
    return list;
}

// Compares the name as the row shows it, in full, and taps the first match when two binders share
// a name. After a tap `detail` still holds the count from listedBinders().
bool tapBinder(pf::Driver& driver, const std::string& name, std::string& detail) {
    const auto list = listedBinders(driver, detail);
    if (!list) return false;
    const auto& rows = list->dataArray();
    for (size_t row = 0; row < rows.size(); ++row) {
        if (BinderRows::shownName(*rows[row]) != name) continue;
        // The position in dataArray() serves as the row of section 0, so the two must stay in the
        // same order: the third binder is row 2.
        return driver.tapRow(list->tableView(), pf::IndexPath{0, static_cast<int64_t>(row)});
    }
    detail = "no binder " + name;
    return false;
}

// The row of the memo list on top whose title's first line is `line`, once listed; -1 if none.
int64_t listedMemo(pf::Driver& driver, const std::string& line, std::string& detail,
                   std::shared_ptr<MemoListViewController>& list) {
    int64_t found = -1;
    const bool listed = waitHeld(driver, [&] {
        // Looked up again at each check, so the memo list may still be on its way to the top when
        // the wait begins.
        list = std::dynamic_pointer_cast<MemoListViewController>(driver.topViewController());
        if (!list || list->pendingRequests() != 0 || !overlayGone()) return false;
        const auto rows = list->dataArray();
        for (size_t row = 0; row < rows.size(); ++row) {
            // The loop does not stop at a match, so of several memos with this first line the last
            // wins: matches in rows 1 and 4 give 4.
            if (firstLine(MemoListViewController::titleOf(*rows[row])) == line) found = static_cast<int64_t>(row);
        }
        // An idle list without the memo does not end the wait; a later reload may still bring it
        // before the limit.
        return found >= 0;
    });
    if (!listed) {
        detail = "no memo \"" + line + "\" listed";
        // `list` is null when the last check found another screen on top. Otherwise the titles
        // that were there are added, to show what the line was compared with.
        if (list) {
            for (const auto& row : list->dataArray()) detail += "; " + MemoListViewController::titleOf(*row);
        }
    }
    return found;
}

// Works only on an editor that already accepts typing; a memo open just for reading is refused.
bool replaceFirstLine(pf::Driver& driver, const std::string& text, std::string& detail) {
    const auto editor = std::dynamic_pointer_cast<MemoCreateViewController>(driver.topViewController());
    if (!editor || !editor->contentsTextField()->isEditable()) {
        detail = "no memo editor editing on top";
        return false;
    }
    auto& view = *editor->contentsTextField();
    const std::string current = view.text();
    const size_t end = current.find('\n');
    // The tail is cut from the newline on, so the break is kept: "Old\nrest" with "New" becomes
    // "New\nrest". Text of a single line is replaced whole.
    view.setText(text + (end == std::string::npos ? std::string() : current.substr(end)));
    // The editor's change handler is called by hand, so that it learns of text that was set and
    // not typed.
    editor->textViewDidChange(view);
    driver.settle();
    return true;
}

bool openThisMonth(pf::Driver& driver, std::string& detail) {
    const auto years = std::dynamic_pointer_cast<FormerMemoViewController>(driver.topViewController());
    // The emptiness test also guards the tap on row 0 below.
    if (!years || years->tableSource().empty()) {
        detail = "no year list with a year on top";
        return false;
    }
    if (!driver.tapRow(years->myTableView(), pf::IndexPath{0, 0})) return false;
    driver.settle();
    const auto months = std::dynamic_pointer_cast<YearMemoViewController>(driver.topViewController());
    if (!months) {
        detail = "the year did not open";
        return false;
    }
    // Two digits, as the folders are named: March is "03", and a folder shown as "3" would not
    // match.
    const std::string month = Path::dateStringWithFormat("MM");
    const auto& rows = months->tableSource();
    for (size_t row = 0; row < rows.size(); ++row) {
        if (fileInformation::textOf(rows[row]->displayName) != month) continue;
        return driver.tapRow(months->myTableView(), pf::IndexPath{0, static_cast<int64_t>(row)});
    }
    detail = "no folder of this month " + month;
    return false;
}

}  // namespace

// The closures hold `driver` by reference, so it must outlive the steps stored in `options`.
// Adding the same names again replaces the earlier steps.
void MemoWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["menu-binder"] = [&driver](const std::string& /*argument*/, std::string& detail) {
        const auto menu = std::dynamic_pointer_cast<CubeMenuViewController>(driver.topViewController());
        if (!menu) {
            detail = "no main menu on top";
            return false;
        }
        menu->actionBinderMemo2();
        driver.settle();
        return true;
    };
    options.hostSteps["binders-listed"] = [&driver](const std::string& /*argument*/, std::string& detail) {
        return listedBinders(driver, detail) != nullptr;
    };
    options.hostSteps["binder-row"] = [&driver](const std::string& argument, std::string& detail) {
        return tapBinder(driver, argument, detail);
    };
    options.hostSteps["memos-listed"] = [&driver](const std::string& /*argument*/, std::string& detail) {
        std::shared_ptr<MemoListViewController> list;
        const bool listed = waitHeld(driver, [&] {
            list = std::dynamic_pointer_cast<MemoListViewController>(driver.topViewController());
            return list && list->pendingRequests() == 0 && overlayGone();
        });
        // Set after a timeout as well, so a failed wait with a memo list on top still reports how
        // many memos it held.
        detail = list ? std::to_string(list->dataArray().size()) + " memos" : "no memo list on top";
        return listed;
    };
    options.hostSteps["memo-listed"] = [&driver](const std::string& argument, std::string& detail) {
        std::shared_ptr<MemoListViewController> list;
        return listedMemo(driver, argument, detail, list) >= 0;
    };
    options.hostSteps["memo-row"] = [&driver](const std::string& argument, std::string& detail) {
        std::shared_ptr<MemoListViewController> list;
        const int64_t row = listedMemo(driver, argument, detail, list);
        // A row of 0 or more is found only through a non-null `list`, so the order of this test
        // keeps the pointer from being used unset.
        return row >= 0 && driver.tapRow(list->tableView(), pf::IndexPath{0, row});
    };
    options.hostSteps["memo-first-line"] = [&driver](const std::string& argument, std::string& detail) {
        return replaceFirstLine(driver, argument, detail);
    };
    options.hostSteps["binder-this-month"] = [&driver](const std::string& /*argument*/, std::string& detail) {
        return openThisMonth(driver, detail);
    };
}

}  // namespace qv
