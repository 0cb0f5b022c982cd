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
    // A cancel pressed before the wait began is this request's: it is not sent. (Looked at
    // only after the start, it would be lost whenever the answer came before the first look.)
    if (cancelPressed_.exchange(false) || (stopFlag && stopFlag->load())) return Outcome::cancelled;
    // The exchange runs right here, the loop turning between its waits for the network (no
    // hop to another thread and back for each request, and the connection this thread keeps
    // is reused). A wait for the network, not for a span of time: on a virtual clock this
    // thread is no sleeper, so a test moving the clock on for timed waits does not age it.
    request.setStopFlag(stopFlag);
    (void)request.runSyncTurning(*pf::RunLoop::current(), [] { return cancelPressed_.exchange(false); }, sliceSeconds);
    return request.isCancelled() ? Outcome::cancelled : Outcome::answered;
}

}  // namespace qv
