/*
 * Notes each run that ended in an error, then hands the whole batch on for normal printing.
 */
#include "bench/FailureCountingReporter.h"

namespace qvbench {

void FailureCountingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) failures_.push_back(run.benchmark_name() + ": " + run.error_message);
    }
    ConsoleReporter::ReportRuns(runs);
}

}  // namespace qvbench
