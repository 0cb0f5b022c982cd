/*
 * Ends a session in two stages: a hop that queues a logout event onto the main thread, and a
 * teardown that runs its steps in a fixed order. The hop drops an event that finds a teardown
 * running or the login screen on top, and pops the screens only afterwards, because the teardown
 * looks at the top screen to close what it holds. Within the teardown the offline engine stops
 * before its data goes, and the per-user record is reset and saved at the end. A missing hub,
 * service, config or record skips only the steps that need it.
 */
#include "app/shell/ForcedLogout.h"

#include "app/shell/OfflineDataReset.h"
#include "app/shell/PushNotifications.h"

#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/StatusMap.h"
#include "app/CubeMenuViewController.h"
#include "browser/DirectoryBaseViewController.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/AutoSignOutTimer.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "media/AlbumViewController.h"
#include "media/VeskImagePickerController.h"
#include "phonebook/PhoneBookEditView.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "signin/LoginViewController.h"
#include "signin/QVPasswordChange.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

namespace {

// The screens the photo picker is opened over.
bool mayHoldThePhotoPicker(const pf::ViewController* screen) {
    // A dynamic_cast of null gives null, so a missing screen answers false here and needs no check
    // by the caller.
    return dynamic_cast<const CubeMenuViewController*>(screen) != nullptr ||
           dynamic_cast<const AlbumViewController*>(screen) != nullptr ||
           dynamic_cast<const PhoneBookEditView*>(screen) != nullptr;
}

// Only the exact text "1" counts as on; "true" or "01" would read as off.
bool flagIsOn(const pf::Notification& notification, std::string_view key) {
    return notification.userInfo.get(std::string(key)).toString() == "1";
}

}  // namespace

// The object must be owned by a shared_ptr from the start: the hop uses weak_from_this(), which
// stays empty for an unowned object, and its queued work would then do nothing.
std::shared_ptr<ForcedLogout> ForcedLogout::create(Hooks hooks) {
    return std::shared_ptr<ForcedLogout>(new ForcedLogout(std::move(hooks)));
}

// Both events go to the same handler; the hop tells them apart later by the notification's name
// and its userInfo flags.
void ForcedLogout::observeLogoutEvents(std::vector<pf::ScopedObserver>& observers, const EventHandler& hop) {
    auto& center = pf::NotificationCenter::defaultCenter();
    for (std::string_view name : {AutoSignOutTimer::kAutoSignOutTimeOver, StatusMap::kNotificationUserDisabled}) {
        observers.emplace_back(center, center.addObserver(std::string(name), hop));
    }
}

std::shared_ptr<pf::NavigationController> ForcedLogout::rootNavigation() const {
    return hooks_.rootNavigation ? hooks_.rootNavigation() : nullptr;
}

// Without a window or a top screen the answer is false, so a logout event arriving then still runs
// the teardown.
bool ForcedLogout::loginScreenOnTop() const {
    const auto navigation = rootNavigation();
    const auto top = navigation ? navigation->topViewController() : nullptr;
    return dynamic_cast<LoginViewController*>(top.get()) != nullptr;
}

void ForcedLogout::forceLogoutWithNotification(const pf::Notification* notification) {
    // Copied because the queued work can outlive the caller's notification. Null becomes an empty
    // one: it matches no flag and no name, so the teardown runs without touching the kept password
    // first and without the closing message.
    const pf::Notification event = notification ? *notification : pf::Notification{};
    std::weak_ptr<ForcedLogout> weak = weak_from_this();
    QVCommon::runInMainThread([weak, event] {
        if (auto self = weak.lock()) self->runHop(event);
    });
}

void ForcedLogout::runHop(const pf::Notification& notification) {
    // Tested here, not where the event came from: a refusal queued behind a teardown finds
    // the login screen on top once that teardown is done.
    if (isTearingDown() || loginScreenOnTop()) return;
    // Posted ahead of the teardown, before the hop changes the record or closes a screen.
    pf::NotificationCenter::defaultCenter().post(std::string(kNotificationWillBeForcedLogout));
    if (flagIsOn(notification, StatusMap::kKeyUserForbidden) ||
        flagIsOn(notification, StatusMap::kKeyDeviceValidationFailed)) {
        if (auto record = commonAppDelegate::configDefine()) {
            record->savePasswordClient = false;
            (void)record->save();
        }
    }
    // The hook leads through the application delegate, so the delegate's own logout work is part
    // of the hop too.
    if (hooks_.teardown) {
        hooks_.teardown();
    } else {
        forceLogout();
    }
    // Popping has to wait for the teardown: closeScreensOnTop() finds the picker and the folder
    // through the screen that is still on top.
    if (auto navigation = rootNavigation()) (void)navigation->popToRootViewControllerAnimated(true);
    if (notification.name == AutoSignOutTimer::kAutoSignOutTimeOver) {
        AlertView::alertWithTitle(pf::localized("message_enabled_time_not_enough_logout"), std::string(),
                                  pf::localized("word_sign_out"));
    }
}

void ForcedLogout::forceLogout() {
    // exchange() returns the earlier value, so only the outermost call clears the flag. If a
    // second call starts inside the first, it reads true and leaves the flag set when it ends; the
    // outer call read false and clears it. teardowns_ counts both, giving 2.
    const bool nested = tearingDown_.exchange(true);
    ++teardowns_;
    removePushRegistration();
    if (auto hub = commonAppDelegate::calDataManger()) hub->isForcedLogin = false;
    closeScreensOnTop();
    releaseOfflineData();
    deleteQueuedAndTemporaryFiles();
    if (auto hub = commonAppDelegate::calDataManger()) {
        hub->copyingSourceFileInfo.set(nullptr);
        hub->setLoginStatus(CalendarDataManager::kSignedOut);
    }
    signOut();
    resetRecord();
    if (!nested) tearingDown_ = false;
}

// Works from the stored token, so with none stored neither the server request nor the system's
// unregistration happens. The request's result is ignored: the device unregisters even when the
// server could not be reached.
void ForcedLogout::removePushRegistration() {
    const std::string token = PushNotifications::storedToken();
    if (token.empty()) return;
    commonAppDelegate::showActivitor();
    (void)StorageServiceLogic::deleteToken(token);
    commonAppDelegate::hideActivitor();
    pf::Application::shared().unregisterForRemoteNotifications();
}

void ForcedLogout::closeScreensOnTop() {
    const auto navigation = rootNavigation();
    const auto top = navigation ? navigation->topViewController() : nullptr;
    const auto topNavigation = top ? top->navigationController() : nullptr;
    // The picker is presented by the navigation controller around the top screen, not by the
    // screen itself, so that controller is asked. Anything else it presents fails the cast and is
    // left alone.
    if (mayHoldThePhotoPicker(top.get()) && topNavigation) {
        const auto presented = topNavigation->presentedViewController();
        if (auto picker = std::dynamic_pointer_cast<VeskImagePickerController>(presented)) picker->setIsWillBack(true);
    }
    const auto prompt = commonAppDelegate::passwordChange();
    if (prompt && prompt->isPasswordChanging) prompt->forceClose();
    if (auto folder = std::dynamic_pointer_cast<DirectoryBaseViewController>(top)) {
        folder->removeALLThumbnailManagerArray();
    }
}

void ForcedLogout::releaseOfflineData() {
    const auto hub = commonAppDelegate::calDataManger();
    // This local reference keeps the engine alive through the deletion, which receives only a
    // plain pointer, and until the method returns after the hub has let go of it.
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    // The engine's threads end before its data goes: no download writes into the deleted store.
    if (engine) engine->stopBatch();
    OfflineDataReset::deleteAll(engine.get(), hooks_.defaults, hooks_.markActivation);
    if (hub) hub->offlineThread.set(nullptr);
}

// Commands are cancelled before the temporary files go. Without a service the file deletions still
// run; only the cancellation, the history and the command data file are skipped.
void ForcedLogout::deleteQueuedAndTemporaryFiles() {
    const auto service = commonAppDelegate::cloudSrv();
    if (service) {
        service->cancelCommand(nullptr);
        service->historyBuffer().clearAllBuffer();
    }
    if (hooks_.deleteImportedFiles) hooks_.deleteImportedFiles();
    if (auto config = commonAppDelegate::config()) config->deleteALLImportFileArrayAndFile();
    Path::deleteAllTempFiles(true);
    Path::deleteMovedTempFiles();
    Path::deleteBinTempFiles();
    Path::deleteCommandTempFiles();
    Path::deletePDFXmlInfoFile();  // page notes kept on the device are the user's
    if (service) {
        // The queue's writer folds the cancellation into a later write: let it land before
        // the file goes, or it would bring the file back.
        service->batchStore().flush();
        Path::deleteFile(service->commandDataFilePath());
    }
}

// The activity display covers only the request. Its result is ignored, so the share-folder maps
// are cleared even if the server never answered.
void ForcedLogout::signOut() {
    commonAppDelegate::showActivitor(pf::localized("word_saving"));
    (void)StorageServiceLogic::commonLogout();
    commonAppDelegate::hideActivitor();
    // The folder ids of this account must not reach the next one's requests.
    ShareFolderMaps::clearACLInfo();
    if (auto service = commonAppDelegate::cloudSrv()) service->clearForceStopFlag();
}

void ForcedLogout::resetRecord() {
    const auto record = commonAppDelegate::configDefine();
    if (!record) return;
    // Defaults come first, then the fixed values below, so those hold whatever the defaults are.
    // The single save at the end writes both together.
    record->revertDefaultValue();
    if (auto config = commonAppDelegate::config()) config->revertDefaultValueWhenLogout();
    // Zero is what the push code reads as signed out: from here on, a return to the foreground
    // sends a pending token removal instead of registering the token.
    record->isUserLogining = 0;
    record->disableChat = 1;
    record->disableBinder = 1;
    record->enableNotification = 0;
    (void)record->save();
}

}  // namespace qv
