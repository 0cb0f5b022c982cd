#pragma once
// Reads the user's activity of one day from the server ("/LOG" + the day's suffix) into log
// records: each "Log" element of the answer becomes the record its "Type" names (file,
// schedule, contact, group, folder, outgoing or incoming call; other types are skipped),
// read by that record's reader, without a timestamp, in the server's order. The backup
// tool's ".SyncCtrl" entries are dropped.
//
// Results: 1 (also when nothing was added), 2 for an empty suffix or an answer that cannot
// be read, 16 when the server does not authorise the device or the account, and the
// request's own failure when the server refused it with an error body. Records are appended
// only after a 1; the list is not emptied first. No alert. Runs on the caller's thread and
// blocks it until the answer is in.
// The storage facade offers getLogInfo as its own operation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CalendarLogInfo;

class ActivityLogReader {
public:
    ActivityLogReader() = delete;

    using LogList = std::vector<std::shared_ptr<CalendarLogInfo>>;

    // suffix: "/<year>/<MM>/<dd>" of the day.
    [[nodiscard]] static int64_t getLogInfo(const std::string& suffix, LogList& logList);
    // Reads an answer of the log request: 2 when it is not XML or cannot be queried, else 1
    // with the day's records appended.
    [[nodiscard]] static int64_t readLogAnswer(std::string_view body, const std::string& namespaceUri,
                                               LogList& logList);
    // A new record for a log entry's "Type"; nullptr for a type the log does not show.
    static std::shared_ptr<CalendarLogInfo> recordForLogType(std::string_view type);
};

}  // namespace qv
