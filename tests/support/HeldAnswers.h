#pragma once
// The emulator's answers to chosen requests held back while a test acts (presses a cancel,
// goes Back): a held request waits in the emulator until the test releases it, or until the
// emulator stops (then it is dropped unanswered). Whatever is still held when this object
// goes is answered.

#include "server/FaultInjector.h"
#include "server/Server.h"

#include <chrono>
#include <string>
#include <thread>

namespace qvtest {

class HeldAnswers {
public:
    // Longer than any test runs: only a release, a cancel or the emulator's stop ends a hold.
    static constexpr std::chrono::milliseconds kHold{60000};

    explicit HeldAnswers(qvserver::Server& server) : server_(server) {}
    ~HeldAnswers() { release(); }
    HeldAnswers(const HeldAnswers&) = delete;
    HeldAnswers& operator=(const HeldAnswers&) = delete;

    // The next request of `method` for `path` (a pattern of the fault rules: "*" matches any
    // run) waits for a release.
    void hold(const std::string& method, const std::string& path) {
        qvserver::FaultRule rule;
        rule.method = method;
        rule.pathPattern = path;
        rule.delay = kHold;
        rule.remaining = 1;
        server_.faults().add(rule);
    }
    // Until `count` requests are held; false after ten seconds of real time.
    [[nodiscard]] bool held(int count = 1) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server_.faults().waitingCount() < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The requests held now are answered.
    void release() { server_.faults().releaseWaiting(); }

private:
    qvserver::Server& server_;
};

}  // namespace qvtest
