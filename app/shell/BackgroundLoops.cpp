/*
 * Runs two timed loops on their own threads and asks the hooks for the hub and prompt anew in each
 * pass, so objects that appear later are picked up. A pass holds the shared pointers it got until
 * it ends.
 */
#include "app/shell/BackgroundLoops.h"

#include "common/QVCommon.h"
#include "config/CalendarDataManager.h"
#include "offline/OffLineLog.h"
#include "signin/QVPasswordChange.h"
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/time/Clock.h"

namespace qv {

BackgroundLoops::BackgroundLoops(Hooks hooks) : hooks_(std::move(hooks)) {}

BackgroundLoops::~BackgroundLoops() { stop(); }

void BackgroundLoops::start() {
    (void)autoLoginThread_.start([this](std::stop_token stop) { autoLogin(stop); });
    (void)uploadThread_.start([this](std::stop_token stop) { autoUploadOfflineLog(stop); });
}

// Both threads are asked to stop before either is joined, so their endings overlap instead of
// adding up.
void BackgroundLoops::stop() {
    autoLoginThread_.requestStop();
    uploadThread_.requestStop();
    autoLoginThread_.join();
    uploadThread_.join();
}

// A false from sleepFor ends the loop; a stop during a pass takes effect once that pass is over.
void BackgroundLoops::autoLogin(std::stop_token stop) {
    while (pf::Clock::sleepFor(kAutoLoginSeconds, stop)) autoLoginPass();
}

void BackgroundLoops::autoUploadOfflineLog(std::stop_token stop) {
    while (pf::Clock::sleepFor(kLogUploadSeconds, stop)) uploadOfflineLogPass();
}

void BackgroundLoops::autoLoginPass() {
    const auto hub = hooks_.hub();
    if (!hub || hub->loginStatus() != CalendarDataManager::kSignedIn || !hub->isForcedLogin) return;
    if (hooks_.loginScreenOnTop()) return;
    const auto prompt = hooks_.prompt();
    if (prompt && prompt->isPasswordChanging) return;

    const int64_t result = StorageServiceLogic::commonLogin(true);
    if (result == ResultCode::kSuccess) {
        hub->isForcedLogin = false;
        return;
    }
    if (result != ResultCode::kPasswordExpired || !prompt) return;
    // Marked at once, so that a later pass cannot queue a second prompt before this one opens.
    if (prompt->isPasswordChanging.exchange(true)) return;
    // The lambda owns the prompt until the main thread runs it. The mark then takes
    // changePassword's result, so a false lets a later pass try again.
    QVCommon::runInMainThread([prompt] { prompt->isPasswordChanging = prompt->changePassword(true); });
}

void BackgroundLoops::uploadOfflineLogPass() {
    const auto hub = hooks_.hub();
    if (!hub || hub->loginStatus() != CalendarDataManager::kSignedIn || !hub->offlineLog) return;
    hub->offlineLog->uploadLogic();
}

}  // namespace qv
