#include "app/MenuSignIn.h"

#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "storage/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/foundation/Localization.h"

#include <functional>
#include <memory>

namespace qv {

namespace {

constexpr int64_t kSignedIn = 1;
constexpr int64_t kSignInFailed = 2;
constexpr int64_t kFolderAccessError = 2;  // the facade's kept error code

struct FailureAlert {
    std::function<bool(int64_t result)> applies;
    const char* titleKey;  // nullptr: no alert
    const char* messageKey;
};

// Tested in order; the last row takes every other result.
const FailureAlert kFailureAlerts[] = {
    {[](int64_t result) { return result == ResultCode::kCancelled; }, nullptr, nullptr},
    {[](int64_t result) { return result == ResultCode::kNoNetwork; }, "Network Error",
     "Can't connect to network."},
    {[](int64_t) { return StorageServiceLogic::getLastErrorCode() == kFolderAccessError; }, "warning",
     "get_folder_failed"},
    {[](int64_t) { return true; }, "title_authserver_address_setting_error", "message_authserver_address_setting_error"},
};

// Signs in with the stored account and records the outcome in the hub; true on success.
bool signInAndRecord(CalendarDataManager& hub, int64_t& result) {
    result = StorageServiceLogic::commonLogin(false);
    hub.setLoginStatus(result == ResultCode::kSuccess ? kSignedIn : kSignInFailed);
    return result == ResultCode::kSuccess;
}

bool hasStoredAccount(const ConfigInfo& record) {
    return !record.companyCode.get().empty() && !record.userName.get().empty() && !record.userPass.get().empty();
}

}  // namespace

bool MenuSignIn::signInOnDemand(Overlay overlay) {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub) return false;
    if (hub->loginStatus() == kSignedIn) return true;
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
    if (hub->noNeedRefresh) {
        hub->noNeedRefresh = false;
        return;
    }
    const auto record = commonAppDelegate::configDefine();
    if (hub->loginStatus() == kSignedIn || !record || !hasStoredAccount(*record)) return;
    commonAppDelegate::showActivitor(pf::localized("word_logining"));
    int64_t result = 0;
    const bool signedIn = signInAndRecord(*hub, result);
    commonAppDelegate::hideActivitor();
    if (!signedIn) showFailureAlert(result);
}

void MenuSignIn::showFailureAlert(int64_t result) {
    for (const FailureAlert& row : kFailureAlerts) {
        if (!row.applies(result)) continue;
        if (row.titleKey) AlertView::alertWithTitle(pf::localized(row.titleKey), pf::localized(row.messageKey));
        return;
    }
}

}  // namespace qv
