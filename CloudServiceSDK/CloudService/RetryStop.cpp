#include "CloudServiceSDK/CloudService/RetryStop.h"

namespace qv {

namespace {
thread_local std::stop_token retryStop;
}  // namespace

void RetryStop::setForThisThread(std::stop_token stop) { retryStop = std::move(stop); }

std::stop_token RetryStop::forThisThread() { return retryStop; }

}  // namespace qv
