/*
 * Registers steps that write a chat post, open one, wait for a row of the message list and open
 * that row's menu. Composing and opening first store the room's path in the hub, the shared state
 * that tells the chat screens which room is meant, and then work through the navigation controller
 * on top. The two row steps share listedRow, which runs the main loop until the list has settled
 * and gives the row's index. Two date texts for the scripts are set at registration.
 */
#include "app/road/ChatWalkSteps.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/ChatEditViewController.h"
#include "chat/ChatListLoaders.h"
#include "chat/ChatListViewController.h"
#include "chat/QVChatListCell.h"
#include "app/QuorvaneAppDelegate.h"
#include "screens/ActivityOverlay.h"
#include "common/LanguageHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/chat/ChatPostFormat.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>

namespace qv {

namespace {

// Takes the navigation controller that holds the top screen, or the top screen itself when it is
// one. Null comes back with the reason in detail, so callers just return false.
std::shared_ptr<pf::NavigationController> topNavigation(pf::Driver& driver, std::string& detail) {
    const auto top = driver.topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (!navigation) navigation = std::dynamic_pointer_cast<pf::NavigationController>(top);
    if (!navigation) detail = "no navigation on top";
    return navigation;
}

// Checks that somebody is signed in and that the path has the right form; it does not look whether
// the room exists.
bool openRoom(const std::string& room, std::string& detail) {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub || !room.starts_with('/')) {
        detail = hub ? "a room path begins with /" : "nobody is signed in";
        return false;
    }
    // Stays set after the step, even if the step then fails for want of a navigation controller.
    hub->currentChatRoomFullPath = room;
    return true;
}

bool compose(pf::Driver& driver, const std::string& room, std::string& detail) {
    if (!openRoom(room, detail)) return false;
    const auto navigation = topNavigation(driver, detail);
    if (!navigation) return false;
    // The room is already stored by now, so the new screen can find it from its creation on.
    navigation->pushViewController(ChatEditViewController::create(), true);
    return true;
}

bool openPost(pf::Driver& driver, const std::string& argument, std::string& detail) {
    // Split at the first blank: "/team/plan 0412" means the room "/team/plan" and a file name
    // beginning with "0412". Without a blank the whole argument is the room and start is empty,
    // which fits any name, so the first usable post is opened.
    const size_t blank = argument.find(' ');
    const std::string room = argument.substr(0, blank);
    const std::string start = blank == std::string::npos ? std::string() : argument.substr(blank + 1);
    if (!openRoom(room, detail)) return false;
    const auto navigation = topNavigation(driver, detail);
    if (!navigation) return false;
    // The folder is derived from today's date, so the search covers the current month's listing
    // and not the whole room.
    const auto messages =
        ChatListLoaders::loadChatListEntries(ChatPostFormat::monthListingFolder(room, pf::Date::now()), true);
    for (const auto& message : messages) {
        // Entries without a file name or file information are skipped, which also keeps the
        // dereferences below valid.
        if (!message->fileName || !message->fileName->starts_with(start) || !message->fileInfo) continue;
        const auto post = message->fileInfo;
        // Stored before the post is opened, so that whatever reads this key while it opens finds
        // this post's author and not an earlier one.
        pf::UserDefaults::standard().setString(fileInformation::textOf(post->authorname),
                                               std::string(ChatEditViewController::kAuthorNameKey));
        post->fileExt = 5;
        auto option = std::make_shared<OpenFileOption>();
        option->texts.emplace("x-xqs-api-version", "2.1");
        StorageServiceLogic::openFile(post, option, true, navigation);
        // True means that a matching post was found and handed to openFile; whether it is on
        // screen yet is for a later step to find out.
        detail = fileInformation::textOf(post->uk);
        return true;
    }
    detail = "no post of " + room + " begins with " + start;
    return false;
}

// Limit of the wait for a row in the message list, in seconds.
constexpr double kListingSeconds = 10;

// Runs the application (the virtual clock held) until the message list on top lists a row
// whose text begins with `start`, its overlay gone; the row, or -1.
int64_t listedRow(pf::Driver& driver, const std::string& start, std::shared_ptr<ChatListViewController>& list,
                  std::string& detail) {
    int64_t found = -1;
    const bool listed = pf::RunLoop::main()->runUntil(
        [&] {
            // Looked up again on every pass, since the list may come on top only during the wait.
            // The caller's pointer thus holds the latest top screen, or null if that is no message
            // list.
            list = std::dynamic_pointer_cast<ChatListViewController>(driver.topViewController());
            if (!list || QuorvaneAppDelegate::shared().overlay().activityCount() != 0) return false;
            const auto rows = list->dataArray();
            // The first fitting row wins: the loop ends as soon as found is no longer -1.
            for (size_t row = 0; row < rows.size() && found < 0; ++row) {
                if (ChatListViewController::textOf(*rows[row]).starts_with(start)) found = static_cast<int64_t>(row);
            }
            return found >= 0;
        },
        kListingSeconds, pf::RunLoop::VirtualTime::hold);
    driver.settle();
    // After a timeout, list tells the two failures apart. The "no row" text also appears when a
    // list was on top but its overlay did not go away, as the rows are not looked at until then.
    detail = listed ? "row " + std::to_string(found) : list ? "no row begins with " + start : "no message list on top";
    return listed ? found : -1;
}

bool openRowMenu(pf::Driver& driver, const std::string& start, std::string& detail) {
    std::shared_ptr<ChatListViewController> list;
    const int64_t row = listedRow(driver, start, list, detail);
    if (row < 0) return false;
    // The menu method takes the pressed button as its argument, so one is made up here with the
    // tag of that row's button: row 3 gets kButtonTagBase + 3. It is a local object in no view,
    // and it lives until settle has returned.
    pf::Button menuButton;
    menuButton.setTag(QVChatListCell::kButtonTagBase + row);
    list->optionOpenMenu(menuButton);
    driver.settle();
    return true;
}

}  // namespace

// The lambdas refer to the driver, so it must outlive the options.
void ChatWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["chat-compose"] = [&driver](const std::string& argument, std::string& detail) {
        return compose(driver, argument, detail);
    };
    options.hostSteps["chat-open"] = [&driver](const std::string& argument, std::string& detail) {
        return openPost(driver, argument, detail);
    };
    options.hostSteps["chat-row-listed"] = [&driver](const std::string& argument, std::string& detail) {
        std::shared_ptr<ChatListViewController> list;
        // Here the index matters only as found or not found; the script reads the row number from
        // detail.
        return listedRow(driver, argument, list, detail) >= 0;
    };
    options.hostSteps["chat-row-menu"] = [&driver](const std::string& argument, std::string& detail) {
        return openRowMenu(driver, argument, detail);
    };
    // The former-months rows of the current month: its year ("year_jp") and its month's name.
    const pf::DateComponents today = pf::Calendar().components(pf::Date::now());
    // Both values are fixed when add runs and do not follow a change of month or year during the
    // walk. They go through the application's localisation so that a script can match the text of
    // the rows in whichever language is set.
    options.variables["thisYear"] = pf::format(pf::localized("year_jp"), static_cast<long>(today.year));
    options.variables["thisMonthName"] = localizedMonthName(today.month);
}

}  // namespace qv
