#include "app/road/ChatWalkSteps.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/ChatEditViewController.h"
#include "chat/ChatListLoaders.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "storage/CalendarLogMemoInfo.h"
#include "storage/OpenFileOption.h"
#include "storage/StorageServiceLogic.h"
#include "storage/chat/ChatPostFormat.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>

namespace qv {

namespace {

std::shared_ptr<pf::NavigationController> topNavigation(pf::Driver& driver, std::string& detail) {
    const auto top = driver.topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (!navigation) navigation = std::dynamic_pointer_cast<pf::NavigationController>(top);
    if (!navigation) detail = "no navigation on top";
    return navigation;
}

bool openRoom(const std::string& room, std::string& detail) {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub || !room.starts_with('/')) {
        detail = hub ? "a room path begins with /" : "nobody is signed in";
        return false;
    }
    hub->currentChatRoomFullPath = room;
    return true;
}

bool compose(pf::Driver& driver, const std::string& room, std::string& detail) {
    if (!openRoom(room, detail)) return false;
    const auto navigation = topNavigation(driver, detail);
    if (!navigation) return false;
    navigation->pushViewController(ChatEditViewController::create(), true);
    return true;
}

bool openPost(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const size_t blank = argument.find(' ');
    const std::string room = argument.substr(0, blank);
    const std::string start = blank == std::string::npos ? std::string() : argument.substr(blank + 1);
    if (!openRoom(room, detail)) return false;
    const auto navigation = topNavigation(driver, detail);
    if (!navigation) return false;
    const auto messages =
        ChatListLoaders::loadChatListEntries(ChatPostFormat::monthListingFolder(room, pf::Date::now()), true);
    for (const auto& message : messages) {
        if (!message->fileName || !message->fileName->starts_with(start) || !message->fileInfo) continue;
        const auto post = message->fileInfo;
        pf::UserDefaults::standard().setString(fileInformation::textOf(post->authorname),
                                               std::string(ChatEditViewController::kAuthorNameKey));
        post->fileExt = 5;
        auto option = std::make_shared<OpenFileOption>();
        option->texts.emplace("x-xqs-api-version", "2.1");
        StorageServiceLogic::openFile(post, option, true, navigation);
        detail = fileInformation::textOf(post->uk);
        return true;
    }
    detail = "no post of " + room + " begins with " + start;
    return false;
}

}  // namespace

void ChatWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["chat-compose"] = [&driver](const std::string& argument, std::string& detail) {
        return compose(driver, argument, detail);
    };
    options.hostSteps["chat-open"] = [&driver](const std::string& argument, std::string& detail) {
        return openPost(driver, argument, detail);
    };
}

}  // namespace qv
