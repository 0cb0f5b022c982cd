/*
 * Keeps a list of fault rules and hands the matching one to each request that asks through take.
 * Delays are waited out in wait on a condition variable, so interrupt and releaseWaiting can end
 * them early from another thread. One mutex guards the rules, the flag and the counters.
 */
#include "server/FaultInjector.h"

namespace qvserver {

void FaultInjector::add(FaultRule rule) {
    std::lock_guard lock(mutex_);
    const int remaining = rule.remaining;
    rules_.push_back({std::make_shared<const FaultRule>(std::move(rule)), remaining});
}

void FaultInjector::clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

void FaultInjector::interrupt() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    wakeUp_.notify_all();
}

void FaultInjector::resume() {
    std::lock_guard lock(mutex_);
    interrupted_ = false;
}

std::shared_ptr<const FaultRule> FaultInjector::take(const HttpRequest& request) {
    const std::string path = request.decodedPath();
    std::lock_guard lock(mutex_);
    // The rule added first wins when several match.
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        const FaultRule& rule = *it->rule;
        if ((rule.method != "*" && rule.method != request.method) || !globMatch(rule.pathPattern, path)) continue;
        auto taken = it->rule;
        // A count of 2 serves two requests and the rule goes with the second; -1 is not counted
        // down. The reference rule dangles after the erase, but taken keeps the rule itself alive.
        if (it->remaining > 0 && --it->remaining == 0) rules_.erase(it);
        return taken;
    }
    return nullptr;
}

bool FaultInjector::wait(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    ++waiting_;
    // A release ends just the waits that noted an older count, so a delay starting later runs in
    // full.
    const uint64_t releases = releases_;
    (void)wakeUp_.wait_for(lock, delay, [&] { return interrupted_ || releases_ != releases; });
    --waiting_;
    return !interrupted_;
}

void FaultInjector::releaseWaiting() {
    {
        std::lock_guard lock(mutex_);
        ++releases_;
    }
    wakeUp_.notify_all();
}

int FaultInjector::waitingCount() {
    std::lock_guard lock(mutex_);
    return waiting_;
}

bool FaultInjector::waiting() {
    std::lock_guard lock(mutex_);
    return waiting_ > 0;
}

bool FaultInjector::globMatch(std::string_view pattern, std::string_view text) {
    // Iterative matcher with one back-track point per '*'.
    std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            // The last '*' takes one more character and matching resumes behind it. "*ab" on "aab"
            // fails at the second 'a', restarts at position 1 and matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace qvserver
