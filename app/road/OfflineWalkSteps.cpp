#include "app/road/OfflineWalkSteps.h"

#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "offline/OffLineEngineThread.h"
#include "platform/ui/Driver.h"
#include "storage/OffLineBatchThread.h"

#include <cstdlib>
#include <string>

namespace qv {

namespace {

bool waitForOfflineCheck(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const double seconds = std::atof(argument.c_str());
    const auto hub = commonAppDelegate::calDataManger();
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    const OffLineEngineThread* work = engine ? OffLineEngineThread::of(*engine) : nullptr;
    if (work == nullptr || seconds <= 0) {
        detail = work ? "offline-check-done takes a number of seconds" : "no offline engine at work";
        return false;
    }
    if (!driver.runUntil([work] { return work->checksFinished() == work->checksStarted(); }, seconds)) {
        detail = "the offline check still runs after " + argument + " s";
        return false;
    }
    driver.settle();
    detail = std::to_string(work->checksFinished()) + " checks ended";
    return true;
}

}  // namespace

void OfflineWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["offline-check-done"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForOfflineCheck(driver, argument, detail);
    };
}

}  // namespace qv
