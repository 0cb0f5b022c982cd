#pragma once
// A sign-in starts the offline engine's update check on a thread of its own: tests that look
// at the overlay or hold the server's listings back wait for that check to end first. The
// main loop turns meanwhile and the virtual clock moves past the check's pause.

#include "config/CalendarDataManager.h"
#include "offline/OffLineEngineThread.h"
#include "platform/time/RunLoop.h"
#include "platform/time/VirtualClock.h"
#include "storage/OffLineBatchThread.h"

#include <memory>

namespace qvtest {

inline bool waitForOfflineCheck(pf::VirtualClock& clock, const qv::CalendarDataManager& hub, int checks = 1) {
    const auto engine = hub.offlineThread.get();
    qv::OffLineEngineThread* work = engine ? qv::OffLineEngineThread::of(*engine) : nullptr;
    if (work == nullptr) return false;
    for (int turn = 0; turn < 3000 && work->checksFinished() < checks; ++turn) {
        (void)pf::RunLoop::main()->runSlice(0.002);
        if (clock.waitForSleeper(qv::OffLineEngineThread::kCheckThreadName, 0.002)) {
            clock.advance(qv::OffLineEngineThread::kPollSeconds);
        }
    }
    return work->checksFinished() >= checks;
}

}  // namespace qvtest
