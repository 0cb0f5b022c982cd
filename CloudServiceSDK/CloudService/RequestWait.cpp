#include "CloudServiceSDK/CloudService/RequestWait.h"

#include "platform/net/HttpRequest.h"
#include "platform/time/RunLoop.h"

namespace qv {

namespace {
thread_local int ownStopScopes = 0;
}  // namespace

RequestWait::OwnStopScope::OwnStopScope(bool active) : active_(active) {
    if (active_) ++ownStopScopes;
}

RequestWait::OwnStopScope::~OwnStopScope() {
    if (active_) --ownStopScopes;
}

bool RequestWait::threadHasOwnStop() { return ownStopScopes > 0; }

RequestWait::Outcome RequestWait::startAndWait(pf::HttpRequest& request, double sliceSeconds,
                                               const std::atomic<bool>* stopFlag, CancelFlag cancelFlag) {
    const bool readsCancel = cancelFlag == CancelFlag::read && !threadHasOwnStop();
    // A cancel pressed before the wait began is this request's: it is not sent. (Looked at
    // only after the start, it would be lost whenever the answer came before the first look.)
    if (readsCancel && takeCancel()) return Outcome::cancelled;
    request.setStopFlag(stopFlag);
    if (!pf::RunLoop::isMainThread()) {
        // Nothing but this wait turns another thread's loop: the request runs right here,
        // without a hop to the HTTP client's threads and back, looking at the flag between
        // its polls of the network.
        if (readsCancel) request.setCancelCheck(&RequestWait::takeCancel);
        request.runSync();
        return request.isCancelled() ? Outcome::cancelled : Outcome::answered;
    }
    if (stopFlag && stopFlag->load()) return Outcome::cancelled;
    // The exchange runs right here, the loop turning between its waits for the network (no
    // hop to another thread and back for each request, and the connection this thread keeps
    // is reused). A wait for the network, not for a span of time: on a virtual clock this
    // thread is no sleeper, so a test moving the clock on for timed waits does not age it.
    const auto cancelNow = readsCancel ? std::function<bool()>(&RequestWait::takeCancel) : std::function<bool()>();
    (void)request.runSyncTurning(*pf::RunLoop::current(), cancelNow, sliceSeconds);
    return request.isCancelled() ? Outcome::cancelled : Outcome::answered;
}

}  // namespace qv
