// The server's answer to a refused lock: any bytes give no reason, or one whose type is one of
// the three known, never a crash.

#include "fuzz/FuzzInput.h"
#include "storage/files/FileLockError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reason = qv::FileLockError::fromConflictAnswer(qvfuzz::textOf(data, size));
    if (reason) {
        qvfuzz::require(reason->type >= qv::FileLockError::kUnknown && reason->type <= qv::FileLockError::kUpdating,
                        "a reason is locked, updating or unknown");
    }
    return 0;
}
