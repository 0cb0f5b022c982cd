/*
 * Counts reserved bytes against a fixed limit with atomic updates.
 */
#include "server/MemoryBudget.h"

namespace qvserver {

bool MemoryBudget::take(std::size_t bytes) {
    std::size_t used = used_.load();
    do {
        // Subtracting avoids overflow in the sum; a failed exchange reloads `used` and checks
        // again.
        if (used > limit_ || bytes > limit_ - used) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes));
    return true;
}

void MemoryBudget::giveBack(std::size_t bytes) {
    used_.fetch_sub(bytes);
}

}  // namespace qvserver
