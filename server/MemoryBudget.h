#pragma once
// Bytes that all connections together may hold in memory for request bodies: a body takes its
// share before it is kept in memory and gives it back when it is gone; a body that finds too
// little left goes to a file instead. Thread-safe.

#include <atomic>
#include <cstddef>

namespace qvserver {

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t limitBytes) : limit_(limitBytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Takes `bytes` when they are left; false, and nothing taken, when they are not.
    [[nodiscard]] bool take(std::size_t bytes);
    void giveBack(std::size_t bytes);
    [[nodiscard]] std::size_t inUse() const { return used_.load(); }

private:
    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
};

}  // namespace qvserver
