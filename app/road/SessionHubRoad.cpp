// The session-hub stretch: the run-time settings, the auto sign-out countdown and the data
// hub are built as start-up builds them; the demo account signs in through the storage
// facade, and the stretch prints what the hub took in from the server's answers, the month
// the calendar shows and the device figures of the display texts.
#include "app/road/Road.h"

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/AutoSignOutTimer.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/ServerPolicyHeaders.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qv::road {

namespace {

// Counts the policy notifications the answers raise while it lives.
struct PolicyCount {
    // Goes up by one for each observer call, so two table rows naming the same notification would
    // count one post of it twice.
    int posts = 0;
    // The callbacks capture this, so a PolicyCount has to stay where it was built; a copy or a
    // move would leave them counting into the old object. Declared after posts, the observers are
    // also destroyed before the counter they write to.
    std::vector<pf::ScopedObserver> observers;

    PolicyCount() {
        auto& center = pf::NotificationCenter::defaultCenter();
        // One observer per row of the policy table, so a row added there is counted without a
        // change here.
        for (const auto& row : ServerPolicyHeaders::table()) {
            observers.emplace_back(center, center.addObserver(std::string(row.notification),
                                                              [this](const pf::Notification&) { ++posts; }));
        }
    }
};

// The month as the calendar lays it out: six weeks from Sunday, days of the neighbouring
// months in brackets, today marked with a star.
void printMonth(const CalendarDataManager& hub) {
    const MonthInfo& month = hub.curMonthInfo;
    const MonthInfo& last = hub.lastMonthInfo;
    std::printf("session hub  month %04lld-%02lld (%lld days, starts on weekday %lld):\n",
                static_cast<long long>(month.year), static_cast<long long>(month.month),
                static_cast<long long>(month.maxMonthDay), static_cast<long long>(month.firstDayInWeek));
    std::printf("               Su   Mo   Tu   We   Th   Fr   Sa\n");
    for (int64_t cell = 0; cell < CalendarMonthModel::kGridCells; ++cell) {
        // Turns a grid cell into a day of the month, which may fall outside it. With
        // firstDayInWeek 3, cell 0 gives -2, cell 3 gives 1 and cell 4 gives 2.
        const int64_t day = cell - month.firstDayInWeek + 1;
        // The longest 64-bit number takes 20 characters; two brackets and the closing zero make
        // 23, so 24 bytes are enough.
        char text[24];
        if (day < 1) {
            // Day 0 is the last day of the month before. If that month has 31 days, day -2 prints
            // as (29) and day 0 as (31).
            std::snprintf(text, sizeof text, "(%lld)", static_cast<long long>(last.maxMonthDay + day));
        } else if (day > month.maxMonthDay) {
            // Days past the end start again at 1: in a month of 30 days, day 31 prints as (1).
            std::snprintf(text, sizeof text, "(%lld)", static_cast<long long>(day - month.maxMonthDay));
        } else {
            // Year and month are compared too, or the same day number would get a star in a month
            // that is not the current one.
            const bool today = hub.todayInfo.year == month.year && hub.todayInfo.month == month.month &&
                               hub.todayInfo.mday == day;
            std::snprintf(text, sizeof text, "%lld%s", static_cast<long long>(day), today ? "*" : "");
        }
        std::printf("%s%5s", cell % CalendarMonthModel::kDaysPerWeek == 0 ? "             " : "", text);
        if (cell % CalendarMonthModel::kDaysPerWeek == CalendarMonthModel::kDaysPerWeek - 1) std::printf("\n");
    }
}

}  // namespace

// Returns true when the facade answers the sign-in with 1. A failed sign-in does not cut the
// stretch short: the later figures are still printed and the teardown still runs.
bool showSessionHub(const Context& context) {
    // A configuration already in place is kept, while the settings below are created anew on each
    // call.
    if (!commonAppDelegate::config()) commonAppDelegate::setConfig(AppConfig::create());
    auto settings = Settings::create();
    commonAppDelegate::setSettings(settings);
    auto timer = AutoSignOutTimer::create();
    auto hub = CalendarDataManager::create();
    replaceHub(hub);
    commonAppDelegate::setConfigDefine(hub->configDefine);
    connectToServer(*hub, context);
    // Read after connectToServer has worked on the hub, so the delegate gets the service the hub
    // holds from then on.
    commonAppDelegate::setCloudSrv(hub->cloudSrv);
    std::printf("session hub  built: connect URL %s, language \"%s\", login status %lld, menu style %lld\n",
                hub->storageConfig->connectUrl.get().c_str(), hub->storageConfig->osLanguage.get().c_str(),
                static_cast<long long>(hub->loginStatus()),
                static_cast<long long>(hub->configDefine->mainMenuStyleLocal.load()));

    // commonLogin takes a flag and no account, so the account's values have to be in the record
    // before the call.
    auto& record = *hub->configDefine;
    record.companyCode.set(demoValue("companyCode"));
    record.userName.set(demoValue("userName"));
    record.userPass.set(demoValue("userPass"));
    record.deviceID.set(demoValue("deviceID"));
    // Built just before the sign-in, so notifications posted during the set-up above are not in
    // the count.
    PolicyCount policy;
    const int64_t result = StorageServiceLogic::commonLogin(false);
    // The status is set here, and on result 1 alone; after another result it stays as commonLogin
    // left it.
    if (result == 1) hub->setLoginStatus(1);
    std::printf("session hub  sign-in through the facade: result %lld, login status %lld, \"%s\"\n",
                static_cast<long long>(result), static_cast<long long>(hub->loginStatus()),
                record.fullName.get().c_str());
    const auto config = commonAppDelegate::config();
    std::printf("session hub  policy taken in from the answers: %d notices; API versions \"%s\", "
                "password change %s, calendar %s\n",
                policy.posts, config->currentServerVersion.get().c_str(),
                config->changePasswordEnabled ? "allowed" : "switched off",
                record.disableCalendar.load() != 0 ? "switched off" : "on");
    std::printf("session hub  auto sign-out %s, period %lld s, seconds left %lld, deadline \"%s\"\n",
                timer->autoSignOut() ? "on" : "off", static_cast<long long>(timer->autoSignOutTimeOut()),
                static_cast<long long>(timer->autoSignOutTimeLeft()), record.dateAppKill.get().c_str());

    printMonth(*hub);
    // The free share is a fraction, so 0.42 prints as 42.0 %. The megabytes are widened before the
    // multiplication because 5000 MB is 5,242,880,000 bytes, more than 32 bits can hold.
    std::printf("session hub  free space of the sandbox: %.1f %% (%s)\n", StorageServiceLogic::getFreeDiskspace() * 100,
                StorageServiceLogic::formatFileSize(
                    static_cast<int64_t>(StorageServiceLogic::getMBFreeDiskspace()) * 1024 * 1024)
                    .c_str());

    (void)StorageServiceLogic::commonLogout();
    hub->setLoginStatus(0);
    hub->stopOfflineEngine();
    // The delegate lets go of the cloud service before the hub that supplied it is replaced; the
    // local hub pointer still holds the hub until the function returns.
    commonAppDelegate::setCloudSrv(nullptr);
    replaceHub(nullptr);
    commonAppDelegate::setSettings(nullptr);
    // Tests the result saved at sign-in, which the logout above does not change.
    return result == 1;
}

}  // namespace qv::road
