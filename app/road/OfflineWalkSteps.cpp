/*
 * Registers the steps that wait for the offline update check, switch the device's reachability,
 * and follow the read log to the server. The two waiting steps need a positive number of seconds
 * as their argument, while the network step changes a forced status that lasts until it is lifted.
 * The log step looks at both ends: first the device's queue of unsent entries, then what the
 * server says it holds.
 */
#include "app/road/OfflineWalkSteps.h"
#include "app/road/Road.h"

#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "offline/OffLineLog.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Driver.h"

#include <cstdlib>
#include <string>

namespace qv {

namespace {

bool waitForOfflineCheck(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const double seconds = std::atof(argument.c_str());
    // atof() gives 0 for text without a number, so an empty argument, "abc" and "-5" are all
    // refused here.
    if (seconds <= 0) {
        detail = "offline-check-done takes a number of seconds";
        return false;
    }
    const bool ended = road::offlineCheckEnded(seconds, detail);
    driver.settle();
    return ended;
}

// "down": every reachability check of the device answers "not reachable" until "up" gives
// it the machine's own view again.
bool setNetwork(const std::string& argument, std::string& detail) {
    if (argument == "down") {
        pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    } else if (argument == "up") {
        pf::Reachability::clearForcedStatus();
    } else {
        detail = "network takes down or up";
        return false;
    }
    // Asked anew after the change: "up" merely lifts the forced status, so the text can still say
    // "down" on a machine without a connection.
    detail = std::string("the device's connection is ") +
             (pf::Reachability::forInternetConnection()->isReachable() ? "up" : "down");
    return true;
}

bool waitForReadLogSent(pf::Driver& driver, const std::string& server, const std::string& argument,
                        std::string& detail) {
    const double seconds = std::atof(argument.c_str());
    const auto hub = commonAppDelegate::calDataManger();
    const auto log = hub ? hub->offlineLog : nullptr;
    // One test covers two failures; whether `log` is null decides which is reported.
    if (!log || seconds <= 0) {
        detail = log ? "offline-log-sent takes a number of seconds" : "no offline read log";
        return false;
    }
    if (!driver.runUntil([&log] { return log->logNeedUploadArray().empty(); }, seconds)) {
        detail = std::to_string(log->logNeedUploadArray().size()) + " read-log entries unsent after " + argument + " s";
        return false;
    }
    // An empty queue only shows that nothing is waiting on the device. The server must also hold
    // an entry, so a log that never had one fails with "[]".
    const auto held = road::controlServerAnswer(server, "GET", "offline-log");
    if (!held || *held == "[]") {
        detail = held ? "the server holds no read-log entry" : "the server's control channel did not answer";
        return false;
    }
    detail = "the server holds " + *held;
    return true;
}

}  // namespace

// `server` is copied into the closure, while `driver` is held by reference and must outlive the
// steps.
void OfflineWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver, const std::string& server) {
    options.hostSteps["offline-check-done"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForOfflineCheck(driver, argument, detail);
    };
    options.hostSteps["network"] = setNetwork;
    options.hostSteps["offline-log-sent"] = [&driver, server](const std::string& argument, std::string& detail) {
        return waitForReadLogSent(driver, server, argument, detail);
    };
}

}  // namespace qv
