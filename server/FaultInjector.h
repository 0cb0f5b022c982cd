#pragma once
// Faults that tests ask for: per method and path pattern, answer a given status and body,
// set answer headers, delay the answer, cut it mid-body or drop the connection, for the next
// N requests or for good. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

namespace qvserver {

struct FaultRule {
    std::string method = "*";       // "*" matches every method
    std::string pathPattern = "*";  // on the decoded path; "*" matches any run of characters
    std::optional<int> status;      // answer this instead of the real answer
    std::string body;               // with this body
    // Set on the answer (the real one or the status above), replacing those of the same name:
    // a "Location" for a redirect, a "Content-Range" for a chosen 416, a policy header.
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};
    std::optional<std::size_t> cutAfterBytes;  // send the real answer's headers and this many body bytes
    bool dropConnection = false;               // close without answering
    int remaining = -1;                        // how many requests it applies to; -1 for good
};

class FaultInjector {
public:
    void add(FaultRule rule);
    void clear();
    // Ends every delay that is waiting, and those to come until `resume` (the emulator is stopping).
    void interrupt();
    void resume();

    // Finds the rule for a request and uses one of its turns; nothing when none matches. The
    // rule is shared, not copied: a canned answer's body may be megabytes.
    [[nodiscard]] std::shared_ptr<const FaultRule> take(const HttpRequest& request);
    // Waits the rule's delay; false when interrupted.
    bool wait(std::chrono::milliseconds delay);
    // Whether a request is waiting in a delay now.
    [[nodiscard]] bool waiting();
    // How many requests wait in a delay now.
    [[nodiscard]] int waitingCount();
    // Ends the delays waiting now; their requests are answered as if the delays had run out.
    void releaseWaiting();

    [[nodiscard]] static bool globMatch(std::string_view pattern, std::string_view text);

private:
    struct Kept {
        std::shared_ptr<const FaultRule> rule;
        int remaining;  // the turns left (the rule's own count as added); -1 for good
    };
    std::mutex mutex_;  // guards rules_, interrupted_, waiting_ and releases_
    std::condition_variable wakeUp_;
    std::vector<Kept> rules_;
    bool interrupted_ = false;
    int waiting_ = 0;
    uint64_t releases_ = 0;
};

}  // namespace qvserver
