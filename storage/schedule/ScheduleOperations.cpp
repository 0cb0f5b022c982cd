/*
 * Writes schedule events to the server and reads months and days back. An upload settles the path
 * first, then builds the body from the event, its substitute and its companions, and sends it. The
 * two get functions fetch and check an answer, then hand the document to the matching read
 * function, which walks the nodes of one name and fills the caller's flags or list. The read
 * functions need no connection of their own, as they take the document and the namespace as
 * arguments.
 */
#include "storage/schedule/ScheduleOperations.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/foundation/Format.h"
#include "storage/schedule/RecordTransfer.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/facade/XmlAnswerReader.h"

#include <libxml/tree.h>

#include <charconv>

namespace qv {

namespace {

constexpr std::string_view kSubstitutionName = "SubstitutionInfo";
constexpr std::string_view kCompanionListName = "Companion";
constexpr std::string_view kCompanionName = "UserInfo";

// libxml reads up to a NUL, so the view must cover a NUL-terminated string, as listName is in
// eventDocument.
const xmlChar* scheduleXmlName(std::string_view text) { return reinterpret_cast<const xmlChar*>(text.data()); }

// The first child element of that name.
XmlElement* firstChildNamed(const XmlElement& parent, std::string_view name) {
    for (xmlNode* child = parent.children; child != nullptr; child = child->next) {
        // Only element nodes count, which passes over the text between tags. The name is compared
        // without its namespace.
        if (child->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(child->name)) return child;
    }
    return nullptr;
}

// The integer value of a day's text: leading blanks, a sign and digits; 0 without digits.
int64_t dayNumber(const std::string& text) {
    size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string::npos) return 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over first.
    if (text[at] == '+') ++at;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    (void)end;
    // Text after the digits is ignored, so " 07 x" gives 7. A number too large for 64 bits gives
    // 0, which the caller drops as no day of the month.
    return error == std::errc() ? value : 0;
}

std::string dayText(const XmlElement& element) {
    // The content is the joined text of the node and its descendants, in a buffer the caller has
    // to free.
    xmlChar* content = xmlNodeGetContent(&element);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

std::shared_ptr<CompanionInfo> companionFrom(const XmlElement* element) {
    auto companion = std::make_shared<CompanionInfo>();
    // The fields start as empty texts, not unset: with a null element the reader returns at once,
    // and the record must then pass isEmpty as standing for nobody.
    companion->user_id = companion->user_nm = companion->user_key = std::string();
    companion->xmlElement2Entity(element);
    return companion;
}

// A month or day of the schedule, looked at: a failed read is passed on as the transport gave it.
RecordTransfer::Reading scheduleAnswer(const std::string& suffix) {
    return RecordTransfer::look(RecordTransfer::fetch(std::string(ScheduleOperations::kScheduleRoot) + suffix,
                                                      ScheduleOperations::kScheduleAppType, {}));
}

}  // namespace

std::unique_ptr<XmlDocument> ScheduleOperations::eventDocument(CalendarEventInfo& event) {
    auto document = event.entity2XmlElement();
    XmlElement* root = document->rootElement();
    // An event filled by readEventList has a substitute record even when it stands for nobody, so
    // sending such an event back writes this element too.
    if (event.substitutionInfo) {
        // The name has to be set before the append, because appendElementTo names the element
        // after it.
        event.substitutionInfo->setEntityName(std::string(kSubstitutionName));
        event.substitutionInfo->appendElementTo(root);
    }
    const std::string listName(kCompanionListName);
    XmlElement* companions = xmlNewChild(root, nullptr, scheduleXmlName(listName), nullptr);
    for (const auto& companion : event.companion) {
        // Null entries in the list are skipped and leave no element behind.
        if (!companion) continue;
        companion->setEntityName(std::string(kCompanionName));
        companion->appendElementTo(companions);
    }
    return document;
}

int64_t ScheduleOperations::uploadCalendarEvent(CalendarEventInfo& event, int64_t year, int64_t month, int64_t day,
                                                bool ampmFlag, bool newFlag) {
    // Month and day are padded to two digits: 2024, 5, 7 with ampmFlag true gives
    // "/SCHEDULE/2024/05/07/AM". The half-day comes from the caller's flag here, not from the
    // event's begin hour.
    const std::string dayPath =
        pf::format("%@/%ld/%02ld/%02ld/%@", std::string(kScheduleRoot), year, month, day, ampmFlag ? "AM" : "PM");
    const auto path = newFlag ? std::optional<std::string>(dayPath) : RecordTransfer::keyedPath(dayPath, event.keyid);
    if (!path) return ResultCode::kFailed;
    // The body is built only once the path is known, so an event turned down for its key keeps its
    // companions' entity names.
    return RecordTransfer::send(*eventDocument(event), *path, kScheduleAppType, newFlag);
}

std::optional<std::string> ScheduleOperations::storedEventPath(const CalendarEventInfo& event) {
    // A timed event at 11 belongs to the morning and one at 12 to the afternoon; an all-day event
    // counts as morning whatever its beginHour holds.
    const bool afternoon = !event.isAllday && event.beginHour >= 12;
    const std::string halfDay = pf::format("%@/%ld/%02ld/%02ld/%@", std::string(kScheduleRoot), event.startyear,
                                           event.startmonth, event.startday, afternoon ? "PM" : "AM");
    return RecordTransfer::keyedPath(halfDay, event.keyid);
}

int64_t ScheduleOperations::getEventSummary(const std::string& suffix, DayFlags& morningEvent,
                                            DayFlags& afternoonEvent) {
    // Clearing comes before the request, so after a failed read the marks of the month shown
    // before are gone.
    morningEvent.fill(false);
    afternoonEvent.fill(false);
    const auto reading = scheduleAnswer(suffix);
    // look gives a document only with success, so the result returned here is a failure code.
    if (!reading.document) return reading.result;
    return readEventSummary(*reading.document, StorageServiceLogic::serverNamespace(), morningEvent, afternoonEvent);
}

int64_t ScheduleOperations::readEventSummary(const XmlDocument& answer, const std::string& namespaceUri,
                                             DayFlags& morningEvent, DayFlags& afternoonEvent) {
    return XmlAnswerReader::readNodes(answer, "Day", namespaceUri, [&](XmlElement& node) {
        const int64_t day = dayNumber(dayText(node));
        // Days 1 to 31 map to indexes 0 to 30. The check keeps the index inside the arrays and
        // also drops the 0 that dayNumber gives for unreadable text.
        if (day < 1 || day > static_cast<int64_t>(morningEvent.size())) return;
        // The flags are assigned, not merged: a day 7 with only "AM" followed by another day 7
        // with only "PM" leaves the morning false and the afternoon true at index 6.
        morningEvent[static_cast<size_t>(day - 1)] = firstChildNamed(node, "AM") != nullptr;
        afternoonEvent[static_cast<size_t>(day - 1)] = firstChildNamed(node, "PM") != nullptr;
    });
}

int64_t ScheduleOperations::getEventInfo(const std::string& suffix, EventList& eventList) {
    const auto reading = scheduleAnswer(suffix);
    // Returning here leaves the caller's list as it was.
    if (!reading.document) return reading.result;
    return readEventList(*reading.document, StorageServiceLogic::serverNamespace(), eventList);
}

int64_t ScheduleOperations::readEventList(const XmlDocument& answer, const std::string& namespaceUri,
                                          EventList& eventList) {
    return XmlAnswerReader::readNodes(answer, "Event", namespaceUri, [&](XmlElement& node) {
        auto event = std::make_shared<CalendarEventInfo>();
        event->xmlElement2Entity(&node);
        // A missing element is passed on as null and becomes the blank record, so readers of the
        // list find a substitute pointer in each event added here.
        event->substitutionInfo = companionFrom(firstChildNamed(node, kSubstitutionName));
        // Without a "Companion" element the event is still added, and nothing is put into its
        // companion list here.
        if (const XmlElement* companions = firstChildNamed(node, kCompanionListName)) {
            for (xmlNode* child = companions->children; child != nullptr; child = child->next) {
                if (child->type == XML_ELEMENT_NODE && kCompanionName == reinterpret_cast<const char*>(child->name)) {
                    event->companion.push_back(companionFrom(child));
                }
            }
        }
        eventList.push_back(std::move(event));
    });
}

}  // namespace qv
