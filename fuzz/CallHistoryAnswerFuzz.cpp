// The call history's answers: any input gives incoming or outgoing calls, or result 2, never
// a crash.

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "fuzz/FuzzInput.h"
#include "storage/phonebook/PhoneBookOperations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = qv::XmlDocument::parse(qvfuzz::textOf(data, size));
    if (!document) return 0;
    qv::PhoneBookOperations::PhoneOutList calls;
    const int64_t result = qv::PhoneBookOperations::readCallHistory(
        *document, std::string(qv::StorageServiceConfig::kDefaultServerNamespace), calls);
    qvfuzz::require(result == 1 || result == 2, "a history answer ends in success or failure");
    for (const auto& call : calls) {
        qvfuzz::require(call->logType == 19 || call->logType == 20, "every call is incoming or outgoing");
    }
    return 0;
}
