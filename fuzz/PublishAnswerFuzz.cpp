// The "/MAKEURL" answer: any bytes give at most the three keys of the answer, never a crash.

#include "fuzz/FuzzInput.h"
#include "storage/facade/StorageServiceLogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto answer = qv::StorageServiceLogic::parsePublishXMLData(qvfuzz::textOf(data, size));
    for (const auto& [key, value] : answer) {
        qvfuzz::require(key == "validDay" || key == "downloadUrl" || key == "downloadPassword", "only the answer's keys");
    }
    return 0;
}
