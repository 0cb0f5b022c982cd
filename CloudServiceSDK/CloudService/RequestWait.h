#pragma once
// How a storage request waits for its answer, and the process-wide cancel flag.
//
// A request runs on the calling thread. On the main thread the run loop keeps turning
// while the request waits for the network (work posted to it ends each wait at once), so
// that timers, touches and main-queue work posted by other threads keep running (nothing
// posted to the main queue can deadlock against a synchronous request).
//
// The cancel flag (the activity overlay's close button, the page viewer's cancel) is read by
// whichever thread a request waits on, the main thread and the global queues alike: the
// first waiting request that sees it clears it and is cancelled. A flag set while no request
// waits stays set until the next wait sees it; that request is then not sent. Requests that
// answer to a stop of their own never read or clear it: those started with CancelFlag::ignored
// (the pieces of an upload, an offline get) and every request of a thread inside an
// OwnStopScope (the batch worker, the offline engine, the chat refresh).

#include <atomic>

namespace pf {
class HttpRequest;
}

namespace qv {

class RequestWait {
public:
    RequestWait() = delete;

    // The longest wait for the network between two looks at the cancel flag on the main thread
    // (a cancel pressed on the screen is looked at as soon as its touch has run); other threads
    // look at it between their polls of the network, as often.
    static constexpr double kSliceSeconds = 0.05;
    // The probe, downloads and the net-print registration wait in longer slices.
    static constexpr double kLongSliceSeconds = 0.25;

    // cancelPressedFlag
    static void setCancelPressed(bool pressed) { cancelPressed_.store(pressed); }
    static bool cancelPressed() { return cancelPressed_.load(); }

    // Whether a request reads (and consumes) the cancel flag.
    enum class CancelFlag { read, ignored };

    enum class Outcome { answered, cancelled };
    // Starts the request and waits until it has finished, or until it took the cancel flag
    // (the flag is then cleared and the request cancelled). A flag already set when the wait
    // begins cancels it at once, before anything is sent. `stopFlag`, when given, ends the
    // wait like a cancel as soon as it is set (the batch stop); it is only read, never cleared.
    [[nodiscard]] static Outcome startAndWait(pf::HttpRequest& request, double sliceSeconds = kSliceSeconds,
                                              const std::atomic<bool>* stopFlag = nullptr,
                                              CancelFlag cancelFlag = CancelFlag::read);

    // Marks the calling thread, for the scope's life, as one whose requests answer to a stop
    // of their own: none of them reads the cancel flag. Scopes nest; an inactive one (a thread
    // that works for another and answers as it does) marks nothing.
    class [[nodiscard]] OwnStopScope {
    public:
        explicit OwnStopScope(bool active = true);
        ~OwnStopScope();
        OwnStopScope(const OwnStopScope&) = delete;
        OwnStopScope& operator=(const OwnStopScope&) = delete;

    private:
        bool active_;
    };
    // Whether the calling thread is inside an OwnStopScope.
    [[nodiscard]] static bool threadHasOwnStop();

private:
    static bool takeCancel() { return cancelPressed_.exchange(false); }

    static inline std::atomic<bool> cancelPressed_{false};
};

}  // namespace qv
