/*
 * Chooses benchmark sizes from one environment lookup, kept for the life of the process.
 */
#include "bench/WorkSize.h"

#include <cstdlib>

namespace qvbench {

bool isSmokeRun() {
    static const bool smoke = [] {
        const char* value = std::getenv("QV_BENCH_SMOKE");
        // Only the first character counts: "1" turns it on, "0" and "01" do not.
        return value != nullptr && *value != '\0' && *value != '0';
    }();
    return smoke;
}

int64_t workSize(int64_t full, int64_t smoke) { return isSmokeRun() ? smoke : full; }

}  // namespace qvbench
