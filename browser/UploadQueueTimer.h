#pragma once
// The upload-queue view's refresh: a repeating 1 s timer on the main run loop that rebuilds
// the view while it is shown and the user has not stopped the uploads.
//
//   none ──start (view opened, "BATCH_STARTED" while shown, a tick without the user's stop)──▶ running
//   running ──stop ("BATCH_STOPED", a tick or an opening with the user's stop, leaving)──▶ none
//
// Main thread (the screen hands the batch notifications, posted on any thread, to it).

#include <functional>
#include <memory>

namespace pf {
class Timer;
}  // namespace pf

namespace qv {

class UploadQueueTimer {
public:
    static constexpr double kRefreshSeconds = 1.0;

    // The tick; it holds what it needs weakly (the timer outlives no screen on purpose).
    explicit UploadQueueTimer(std::function<void()> tick);
    ~UploadQueueTimer();
    UploadQueueTimer(const UploadQueueTimer&) = delete;
    UploadQueueTimer& operator=(const UploadQueueTimer&) = delete;

    void startTimer();
    void stopTimer();
    [[nodiscard]] bool isRunning() const;
    // Started, or stopped while the user has stopped the uploads.
    void followForceStop();

private:
    std::function<void()> tick_;
    std::shared_ptr<pf::Timer> refreshTimer_;
};

}  // namespace qv
