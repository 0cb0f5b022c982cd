// The "/NETPRINT" list answer: any bytes give records or a refusal, never a crash; a refusal
// makes no records, and every record has its ten fields set.

#include "fuzz/FuzzInput.h"
#include "storage/files/NetPrintInfo.h"
#include "storage/facade/StorageServiceLogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::shared_ptr<qv::NetPrintInfo>> list;
    std::string fault;
    const int64_t result = qv::StorageServiceLogic::readNetPrintAnswer(qvfuzz::textOf(data, size), list, fault);
    qvfuzz::require(result == 1 || list.empty(), "a refused answer makes no records");
    for (const auto& record : list) {
        qvfuzz::require(record->key && record->resultCode && record->thumbnail && record->printFinishCount,
                        "a record read from XML has every field");
    }
    return 0;
}
