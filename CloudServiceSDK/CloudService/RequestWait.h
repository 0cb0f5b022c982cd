#pragma once
// How a storage request waits for its answer, and the process-wide cancel flag.
//
// A request runs on the calling thread. On the main thread the run loop keeps turning
// while the request waits for the network (work posted to it ends each wait at once), so
// that timers, touches and main-queue work posted by other threads keep running (nothing
// posted to the main queue can deadlock against a synchronous request).
//
// The cancel flag (the activity overlay's close button, the page viewer's cancel) belongs
// to the request that waits on the main thread: only that wait reads and clears it, and
// then cancels its request. Requests waiting on other threads never read or clear it.

#include <atomic>

namespace pf {
class HttpRequest;
}

namespace qv {

class RequestWait {
public:
    RequestWait() = delete;

    // The longest wait for the network between two looks at the cancel flag on the main thread
    // (a cancel pressed on the screen is looked at as soon as its touch has run).
    static constexpr double kSliceSeconds = 0.05;
    // The probe, downloads and the net-print registration wait in longer slices.
    static constexpr double kLongSliceSeconds = 0.25;

    // cancelPressedFlag
    static void setCancelPressed(bool pressed) { cancelPressed_.store(pressed); }
    static bool cancelPressed() { return cancelPressed_.load(); }

    enum class Outcome { answered, cancelled };
    // Starts the request and waits until it has finished, or until a cancel on the main
    // thread (the flag is then cleared and the request cancelled). On the main thread a flag
    // already set when the wait begins cancels it at once, before anything is sent.
    // `stopFlag`, when given, ends the wait like a cancel as soon as it is set (the batch stop).
    [[nodiscard]] static Outcome startAndWait(pf::HttpRequest& request, double sliceSeconds = kSliceSeconds,
                                              const std::atomic<bool>* stopFlag = nullptr);

private:
    static inline std::atomic<bool> cancelPressed_{false};
};

}  // namespace qv
