/*
 * Keeps one stop token per thread, which setters overwrite and nested scopes swap.
 */
#include "CloudServiceSDK/CloudService/RetryStop.h"

#include <utility>

namespace qv {

namespace {
thread_local std::stop_token retryStop;
}  // namespace

void RetryStop::setForThisThread(std::stop_token stop) { retryStop = std::move(stop); }

std::stop_token RetryStop::forThisThread() { return retryStop; }

RetryStop::Scope::Scope(std::stop_token stop) : previous_(std::exchange(retryStop, std::move(stop))) {}

// Writes the destroying thread's slot, so a Scope must end on its creating thread.
RetryStop::Scope::~Scope() { retryStop = std::move(previous_); }

}  // namespace qv
