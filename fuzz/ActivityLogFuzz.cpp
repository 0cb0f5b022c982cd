// The day's activity log from the server: any input gives log records or result 2, never a
// crash; every record read from the log exists and carries no timestamp, and the day page builds
// each listed record's row texts (name, weekday word, action and time lines) with and without
// shortcuts.

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "calendar/CalendarLogRowText.h"
#include "fuzz/FuzzInput.h"
#include "storage/schedule/ActivityLogReader.h"
#include "storage/schedule/CalendarLogInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::ActivityLogReader::LogList records;
    const int64_t result = qv::ActivityLogReader::readLogAnswer(
        qvfuzz::textOf(data, size), std::string(qv::StorageServiceConfig::kDefaultServerNamespace), records);
    qvfuzz::require(result == 1 || result == 2, "a log answer ends in success or failure");
    qvfuzz::require(result == 1 || records.empty(), "nothing is added after a failure");
    for (const auto& record : records) {
        qvfuzz::require(record != nullptr, "every record exists");
        qvfuzz::require(!record->timestamp, "records of the log carry no timestamp");
        for (const bool shortcuts : {true, false}) {
            const auto row = qv::CalendarLogRowText::of(*record, "ann", shortcuts);
            qvfuzz::require(row.has_value() == qv::CalendarLogRowText::isListed(record->logType),
                            "a row for every listed kind and none for the others");
            if (row) qvfuzz::require(!row->icon.empty(), "a listed row has its kind's icon");
        }
    }
    return 0;
}
