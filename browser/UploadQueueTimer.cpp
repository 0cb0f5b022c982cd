/*
 * Keeps at most one repeating timer, whose pointer doubles as the running flag.
 */
#include "browser/UploadQueueTimer.h"

#include "platform/time/RunLoop.h"
#include "platform/time/Timer.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

UploadQueueTimer::UploadQueueTimer(std::function<void()> tick) : tick_(std::move(tick)) {}

UploadQueueTimer::~UploadQueueTimer() { stopTimer(); }

void UploadQueueTimer::startTimer() {
    // Repeated starts keep the current timer and its rhythm.
    if (refreshTimer_) return;
    // The callback copies tick_ and does not capture this, so it never reaches into a destroyed
    // object.
    refreshTimer_ = pf::Timer::scheduled(
        kRefreshSeconds, true, [tick = tick_](pf::Timer&) { if (tick) tick(); }, pf::RunLoop::main());
}

void UploadQueueTimer::stopTimer() {
    if (!refreshTimer_) return;
    refreshTimer_->invalidate();
    refreshTimer_.reset();
}

bool UploadQueueTimer::isRunning() const { return refreshTimer_ != nullptr; }

void UploadQueueTimer::followForceStop() {
    if (StorageServiceLogic::isForceStop()) {
        stopTimer();
    } else {
        startTimer();
    }
}

}  // namespace qv
