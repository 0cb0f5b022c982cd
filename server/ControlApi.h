#pragma once
// The test harness's channel into a running emulator, under "/__control/":
//   POST   /__control/faults   {"method","path","status","body","delayMs","cutAfterBytes","drop","count"}
//   DELETE /__control/faults   clears every fault
//   PUT    /__control/policy   {"header name": "value" or null to remove}
//   DELETE /__control/policy   back to the configured policy headers
// Off unless the emulator is started with it.

#include "server/FaultInjector.h"
#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/PolicyHeaders.h"

namespace qvserver {

class ControlApi {
public:
    ControlApi(FaultInjector& faults, PolicyHeaders& policy) : faults_(faults), policy_(policy) {}

    void handle(const HttpRequest& request, HttpResponse& response);

private:
    FaultInjector& faults_;
    PolicyHeaders& policy_;
};

}  // namespace qvserver
