#pragma once
// The upload-queue view's refresh: a repeating 1 s timer on the main run loop that rebuilds
// the view while it is shown and the user has not stopped the uploads.
//
//   none ──start (view opened, "BATCH_STARTED" while shown, a tick without the user's stop)──▶ running
//   running ──stop ("BATCH_STOPED", a tick or an opening with the user's stop, leaving)──▶ none
//
// Threads: start, stop and followForceStop on the main thread. The batch notifications may
// come from any thread; their handlers hand the change to the main thread and wait for it.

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

    // "BATCH_STARTED": started when the upload-queue view is shown (asked on the main thread).
    void onStartUpload(const std::function<bool()>& uploadViewShown);
    // "BATCH_STOPED": stopped whatever is shown.
    void onEndUpload();

private:
    std::function<void()> tick_;
    std::shared_ptr<pf::Timer> refreshTimer_;
};

}  // namespace qv
