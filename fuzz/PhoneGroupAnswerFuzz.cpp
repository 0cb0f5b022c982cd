// The phone-book groups' answers: any input gives groups or result 2, never a crash.

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "fuzz/FuzzInput.h"
#include "storage/phonebook/PhoneBookOperations.h"

// Only input that parses as XML reaches readPhoneGroups, which reads it under the default server
// namespace.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = qv::XmlDocument::parse(qvfuzz::textOf(data, size));
    if (!document) return 0;
    qv::PhoneBookOperations::PhoneGroupList groups;
    const int64_t result = qv::PhoneBookOperations::readPhoneGroups(
        *document, std::string(qv::StorageServiceConfig::kDefaultServerNamespace), groups);
    qvfuzz::require(result == 1 || result == 2, "a group answer ends in success or failure");
    // Checked after result 2 as well, so any group left by a failed read must also be non-null
    // with logType 18; an empty list passes.
    for (const auto& group : groups) qvfuzz::require(group && group->logType == 18, "every group is a group record");
    return 0;
}
