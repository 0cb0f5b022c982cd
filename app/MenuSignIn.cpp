/*
 * Signs in with the stored account, either because a menu choice needs a session or because the
 * menu has appeared. Both paths go through signInAndRecord, which writes the outcome to the hub's
 * login status, and both leave the choice of alert to showFailureAlert. The request blocks, so the
 * overlay goes up before it and comes down before any alert.
 */
#include "app/MenuSignIn.h"

#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/foundation/Localization.h"

#include <memory>

namespace qv {

namespace {

void showAlert(const char* titleKey, const char* messageKey) {
    AlertView::alertWithTitle(pf::localized(titleKey), pf::localized(messageKey));
}

// Signs in with the stored account and records the outcome in the hub; true on success.
bool signInAndRecord(CalendarDataManager& hub, int64_t& result) {
    // The code goes back to the caller as well as the status, because the status has one value for
    // all failures while the alert depends on the code.
    result = StorageServiceLogic::commonLogin(false);
    hub.setLoginStatus(result == ResultCode::kSuccess ? CalendarDataManager::kSignedIn
                                                      : CalendarDataManager::kLoginFailed);
    return result == ResultCode::kSuccess;
}

}  // namespace

// Without a hub the answer is false with no alert, since no sign-in was tried.
bool MenuSignIn::signInOnDemand(Overlay overlay) {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub) return false;
    if (hub->loginStatus() == CalendarDataManager::kSignedIn) return true;
    if (overlay == Overlay::shown) commonAppDelegate::showActivitor();
    int64_t result = 0;
    const bool signedIn = signInAndRecord(*hub, result);
    if (overlay == Overlay::shown) commonAppDelegate::hideActivitor();
    if (!signedIn) showFailureAlert(result);
    return signedIn;
}

void MenuSignIn::doLogin() {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub) return;
    // The flag skips a single appearance: it is used up here, ahead of the status and account
    // tests, so it is cleared even when those would have ended the call anyway.
    if (hub->noNeedRefresh) {
        hub->noNeedRefresh = false;
        return;
    }
    const auto record = commonAppDelegate::configDefine();
    if (hub->loginStatus() == CalendarDataManager::kSignedIn || !record || !record->hasStoredAccount()) return;
    commonAppDelegate::showActivitor(pf::localized("word_logining"));
    int64_t result = 0;
    const bool signedIn = signInAndRecord(*hub, result);
    commonAppDelegate::hideActivitor();
    if (!signedIn) showFailureAlert(result);
}

// Cancellation and a missing network are told by `result`. The remaining failures are divided by
// the storage facade's last error code instead, so no other facade request should come between the
// sign-in and this call.
void MenuSignIn::showFailureAlert(int64_t result) {
    if (result == ResultCode::kCancelled) return;
    if (result == ResultCode::kNoNetwork) {
        showAlert("Network Error", "Can't connect to network.");
    } else if (StorageServiceLogic::getLastErrorCode() == ResultCode::kFailed) {
        showAlert("warning", "get_folder_failed");
    } else {
        showAlert("title_authserver_address_setting_error", "message_authserver_address_setting_error");
    }
}

}  // namespace qv
