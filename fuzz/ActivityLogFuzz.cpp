// The day's activity log from the server: any input gives log records or result 2, never a
// crash; every record read from the log exists and carries no timestamp.

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "fuzz/FuzzInput.h"
#include "storage/ActivityLogReader.h"
#include "storage/CalendarLogInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::ActivityLogReader::LogList records;
    const int64_t result = qv::ActivityLogReader::readLogAnswer(
        qvfuzz::textOf(data, size), std::string(qv::StorageServiceConfig::kDefaultServerNamespace), records);
    qvfuzz::require(result == 1 || result == 2, "a log answer ends in success or failure");
    qvfuzz::require(result == 1 || records.empty(), "nothing is added after a failure");
    for (const auto& record : records) {
        qvfuzz::require(record != nullptr, "every record exists");
        qvfuzz::require(!record->timestamp, "records of the log carry no timestamp");
    }
    return 0;
}
