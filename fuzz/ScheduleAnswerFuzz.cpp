// The schedule's answers: any input gives a month's marks and a day's events, or result 2,
// never a crash; every event read carries a substitute record.

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "fuzz/FuzzInput.h"
#include "storage/schedule/ScheduleOperations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = qv::XmlDocument::parse(qvfuzz::textOf(data, size));
    if (!document) return 0;
    const std::string ns(qv::StorageServiceConfig::kDefaultServerNamespace);
    qv::ScheduleOperations::DayFlags morning{}, afternoon{};
    const int64_t marks = qv::ScheduleOperations::readEventSummary(*document, ns, morning, afternoon);
    qvfuzz::require(marks == 1 || marks == 2, "a month answer ends in success or failure");
    qv::ScheduleOperations::EventList events;
    const int64_t day = qv::ScheduleOperations::readEventList(*document, ns, events);
    qvfuzz::require(day == 1 || day == 2, "a day answer ends in success or failure");
    for (const auto& event : events) {
        qvfuzz::require(event && event->substitutionInfo, "every event has its substitute record");
        for (const auto& companion : event->companion) qvfuzz::require(companion != nullptr, "companions exist");
    }
    return 0;
}
