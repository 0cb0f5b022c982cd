#include "CloudServiceSDK/CloudService/RequestWait.h"

#include "platform/net/HttpRequest.h"
#include "platform/time/RunLoop.h"

namespace qv {

RequestWait::Outcome RequestWait::startAndWait(pf::HttpRequest& request, double sliceSeconds,
                                               const std::atomic<bool>* stopFlag) {
    if (!pf::RunLoop::isMainThread()) {
        // Nothing but this wait turns another thread's loop: the request runs right here,
        // without a hop to the HTTP client's threads and back.
        request.setStopFlag(stopFlag);
        request.runSync();
        return request.isCancelled() ? Outcome::cancelled : Outcome::answered;
    }
    const auto cancelled = [&] { return cancelPressed_.exchange(false) || (stopFlag && stopFlag->load()); };
    // A cancel pressed before the wait began is this request's: it is not sent. (Looked at
    // only after the start, it would be lost whenever the answer came before the first look.)
    if (cancelled()) return Outcome::cancelled;
    const auto loop = pf::RunLoop::current();
    // Wakes the waiting loop as soon as the answer is in.
    request.startAsync([weakLoop = std::weak_ptr<pf::RunLoop>(loop)](pf::HttpRequest&) {
        if (auto waiting = weakLoop.lock()) waiting->post([] {});
    });
    while (!request.isFinished()) {
        if (cancelled()) {
            request.cancel();
            return Outcome::cancelled;
        }
        // A wait for the network, not for a span of time: on a virtual clock this thread is
        // no sleeper, so a test moving the clock on for timed waits does not age the request.
        loop->runUntil([&request] { return request.isFinished(); }, sliceSeconds, pf::RunLoop::VirtualTime::hold);
    }
    return Outcome::answered;
}

}  // namespace qv
