/*
 * Calls the install of each lower room in turn, then hands ScreenRegistry one factory for the main
 * menu and one for the device ID screen.
 */
#include "app/RoomConnections.h"

#include "app/CubeMenuViewController.h"
#include "browser/BrowserConnections.h"
#include "chat/ChatConnections.h"
#include "media/MediaConnections.h"
#include "memo/MemoConnections.h"
#include "offline/OfflineConnections.h"
#include "phonebook/PhoneBookConnections.h"
#include "screens/ScreenRegistry.h"
#include "signin/CreateDeviceIDViewController.h"
#include "storage/facade/StorageConnections.h"
#include "viewer/ViewerConnections.h"

#include <memory>

namespace qv {

void RoomConnections::install() {
    StorageConnections::install();
    OfflineConnections::install();
    BrowserConnections::install();
    MemoConnections::install();
    ChatConnections::install();
    MediaConnections::install();
    PhoneBookConnections::install();
    ViewerConnections::install();
    // Both lambdas build their controller when the registry calls them, so installing creates no
    // screen. Each call of this one makes a fresh menu controller.
    ScreenRegistry::install(ScreenKind::mainMenu, [] { return std::make_shared<CubeMenuViewController>(); });
    ScreenRegistry::install(ScreenKind::createDeviceID, [] { return CreateDeviceIDViewController::create(); });
}

}  // namespace qv
