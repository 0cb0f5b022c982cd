/*
 * Fetches one day's activity log and turns it into records. getLogInfo builds the request path
 * from the settings, runs the command in place and hands a successful body to readLogAnswer, which
 * picks a record class by each entry's "Type" and lets that record read its own element. No state
 * is kept between calls, and the caller's list grows only once the whole answer has been read.
 */
#include "storage/schedule/ActivityLogReader.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Format.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/schedule/CalendarLogInfo.h"
#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/phonebook/PhoneOutItem.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/facade/XmlAnswerReader.h"

namespace qv {

namespace {

constexpr std::string_view kSyncControlName = ".SyncCtrl";

// The server leaves out local, binder and chat actions, and downloads unless the user
// wants to see them.
std::string logRequestPath(const std::string& suffix) {
    const auto record = commonAppDelegate::configDefine();
    // Without a settings record, downloads are left out and the request carries max=0.
    const bool showDownloads = record && record->showDownloadLogOn.load() != 0;
    const int64_t maxCount = record ? record->maxLogCount.load() : 0;
    // Each %%7C comes out as %7C, the URL form of the bar between the words. With downloads hidden
    // and a limit of 100, the suffix "/2024/05/07" gives
    // "/LOG/2024/05/07?except=get%7Clocal%7Cbinder%7Cchat&max=100".
    const char* format = showDownloads ? "/LOG%@?except=local%%7Cbinder%%7Cchat&max=%ld"
                                       : "/LOG%@?except=get%%7Clocal%%7Cbinder%%7Cchat&max=%ld";
    return pf::format(format, suffix, maxCount);
}

// The log type is set after construction because the class alone does not decide it: PhoneOutItem
// serves both outgoing and incoming calls.
template <class Record>
std::shared_ptr<CalendarLogInfo> recordOf(int64_t logType) {
    auto record = std::make_shared<Record>();
    record->logType = logType;
    return record;
}

}  // namespace

std::shared_ptr<CalendarLogInfo> ActivityLogReader::recordForLogType(std::string_view type) {
    if (type == "file") return recordOf<CalendarLogInfo>(CalendarLogInfo::kLogTypeFile);
    if (type == "schedule") return recordOf<CalendarEventInfo>(CalendarLogInfo::kLogTypeSchedule);
    if (type == "phonebook") return recordOf<PhoneBookItem>(CalendarLogInfo::kLogTypeContact);
    if (type == "phonebookgroup") return recordOf<PhoneGroupItem>(CalendarLogInfo::kLogTypeContactGroup);
    if (type == "folder") return recordOf<CalendarLogDirectoryInfo>(CalendarLogInfo::kLogTypeFolder);
    if (type == "callout") return recordOf<PhoneOutItem>(CalendarLogInfo::kLogTypeOutgoingCall);
    if (type == "callin") return recordOf<PhoneOutItem>(CalendarLogInfo::kLogTypeIncomingCall);
    return nullptr;
}

int64_t ActivityLogReader::readLogAnswer(std::string_view body, const std::string& namespaceUri, LogList& logList) {
    // Records gather here first, so a failed read leaves logList as it was.
    LogList day;
    const int64_t result = XmlAnswerReader::readNodes(body, "Log", namespaceUri, [&](XmlElement& node) {
        const auto type = XmlAnswerReader::firstChildText(node, "Type");
        auto record = type ? recordForLogType(*type) : nullptr;
        // An entry with a missing or unlisted type is passed over and does not change the result.
        if (!record) return;
        record->xmlElement2Entity(&node);
        // The reset must follow the reading, because the base reader fills an absent timestamp
        // again, with "" if the child is missing.
        record->timestamp.reset();
        if (record->fileName != kSyncControlName) day.push_back(std::move(record));
    });
    if (result == ResultCode::kSuccess) logList.insert(logList.end(), day.begin(), day.end());
    return result;
}

int64_t ActivityLogReader::getLogInfo(const std::string& suffix, LogList& logList) {
    if (suffix.empty()) return ResultCode::kFailed;
    auto data = std::make_shared<pf::Bytes>();
    auto get = CommandFactory::makeGetCommand({}, logRequestPath(suffix), data);
    get->applicationType = "log";
    // The result code and the body are read right after this call, so the command has to run now
    // and not be queued.
    StorageServiceLogic::runCommand(get, StorageServiceLogic::kRunNow);
    const int64_t result = get->commandRes;
    if (result == ResultCode::kUnauthorized) return result;
    const std::string_view body(reinterpret_cast<const char*>(data->data()), data->size());
    if (result != ResultCode::kSuccess) {
        // A refusal is reported as it is; only an answer that is there and unreadable is 2.
        return body.empty() || XmlAnswerReader::parse(body) ? result : ResultCode::kFailed;
    }
    return readLogAnswer(body, StorageServiceLogic::serverNamespace(), logList);
}

}  // namespace qv
