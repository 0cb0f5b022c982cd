// The month calendar's goals, each beside its anchor in the same run:
//   - a year of month changes against the in-process emulator: for each of 12 months (200
//     events a month, 20 of them on the selected day, 100 log entries on it) the month marks
//     (refreshEventSummary: the month and both neighbours), the day's events
//     (refreshEventList), the day's log (refreshLogList) and the 42 cells redrawn
//     (redrawCalendar), beside curl sending the requests the emulator recorded in the set-up
//     (the same targets and header lines, to the same server) and libxml2 parsing each answer
//     into a tree, selecting "//foo:Day", "//foo:Event" or "//foo:Log" by XPath and reading the
//     same children into plain structs (goal <= 1.3);
//   - a week of the weekly list with its carry-over: the shown week and the week before read
//     (two share-folder listings, fourteen days of 30 events, 10 of each day's over several
//     days), the shown week spread and carried into, with the user's own events picked
//     (HubListCaches::refreshWeekEventList and readWeekEventList, WeekEventLists), beside curl
//     sending the same 16 requests and libxml2 reading every "Event" into plain structs, then
//     the same spreading and carrying over those structs (goal <= 1.3);
//   - the month grid drawn to a PNG file through pf::Renderer (42 cells with their day
//     picture, both marks and the cursor on 10 of them), beside Cairo painting the same decoded
//     pictures at the same places onto a surface of the same size and writing the PNG; both
//     sides have their pictures decoded before the clock runs (goal <= 1.5).
#include "bench/CurlClient.h"
#include "bench/Libxml2Visit.h"
#include "bench/FacadeSession.h"
#include "bench/RecordedRequests.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "calendar/CalendarDayButton.h"
#include "calendar/WeekEventLists.h"
#include "config/CalendarDataManager.h"
#include "config/CalendarMonthModel.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"
#include "server/ActivityLog.h"
#include "server/RecordServices.h"
#include "server/RequestRecorder.h"
#include "server/ScheduleRecords.h"
#include "server/ServerConfig.h"
#include "server/WireText.h"
#include "storage/facade/HubListCaches.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

constexpr const char* kCompany = "K000001";
constexpr const char* kUser = "alice";
// The year looked at; the months are reached from December of the year before.
constexpr int64_t kYear = 2027;
constexpr int64_t kSelectedDay = 15;
constexpr int64_t kEventsOnTheDay = 20;
constexpr int64_t kLogEntries = 100;

int64_t months() { return qvbench::workSize(12, 2); }
int64_t eventsPerMonth() { return qvbench::workSize(200, 40); }

// ---- the emulator's calendar

qvserver::XmlFields eventChildren(int64_t year, int64_t month, int64_t day, int beginHour, const std::string& text) {
    const auto number = [](int64_t value) { return std::to_string(value); };
    return {{"startyear", number(year)},      {"startmonth", number(month)},   {"startday", number(day)},
            {"endyear", number(year)},        {"endmonth", number(month)},     {"endday", number(day)},
            {"beginHour", number(beginHour)}, {"endHour", number(beginHour + 1)}, {"beginMin", "0"},
            {"endMin", "30"},                 {"isAllday", "0"},               {"eventDetail", text},
            {"position", "Room " + number(day)}};
}

std::string eventBody(const qvserver::XmlFields& children) {
    std::string body = "<CalendarEventInfo>";
    for (const auto& [name, value] : children) {
        const bool text = name == "eventDetail" || name == "position";
        body += "<" + name + " type=\"" + (text ? "string" : "integer") + "\">" + qvserver::wire::xmlEscape(value) +
                "</" + name + ">";
    }
    return body + "</CalendarEventInfo>";
}

// The events of a month: kEventsOnTheDay on the selected day, the others spread over the
// other days, mornings and afternoons in turn.
bool seedMonth(qvserver::Server& server, int64_t year, int64_t month) {
    const int64_t days = qv::CalendarMonthModel::daysInMonth(year, month);
    for (int64_t event = 0; event < eventsPerMonth(); ++event) {
        int64_t day = kSelectedDay;
        if (event >= kEventsOnTheDay) {
            day = 1 + event % (days - 1);
            if (day >= kSelectedDay) ++day;
        }
        const int hour = event % 2 == 0 ? 9 : 14;
        const std::string place = pf::format("%04ld/%02ld/%02ld/%@", year, month, day, std::string(hour < 12 ? "AM" : "PM"));
        const auto children = eventChildren(year, month, day, hour, "Meeting " + std::to_string(event) + " & notes");
        if (!server.records().schedule().seed(kCompany, kUser, place, eventBody(children))) return false;
    }
    return true;
}

// kLogEntries schedule entries in the log of the selected day, an hour after its UTC noon.
void seedLog(qvserver::Server& server, int64_t year, int64_t month) {
    std::tm noon{};
    noon.tm_year = static_cast<int>(year - 1900);
    noon.tm_mon = static_cast<int>(month - 1);
    noon.tm_mday = static_cast<int>(kSelectedDay);
    noon.tm_hour = 12;
    const int64_t at = static_cast<int64_t>(timegm(&noon)) * 1000;
    for (int64_t entry = 0; entry < kLogEntries; ++entry) {
        qvserver::ActivityLog::Entry logged;
        logged.atMs = at + entry * 1000;
        logged.fields = {{"Type", "schedule"}, {"act", "add"}, {"acttime", qvserver::wire::rfc1123(logged.atMs)}};
        for (auto& child : eventChildren(year, month, kSelectedDay, 9, "Logged " + std::to_string(entry))) {
            logged.fields.push_back(std::move(child));
        }
        server.activityLog().add(kCompany, kUser, std::move(logged));
    }
}

// The months looked at and their neighbours.
bool seedYear(qvserver::Server& server) {
    for (int64_t step = 0; step <= months() + 1; ++step) {
        const int64_t month = (12 + step - 1) % 12 + 1;
        const int64_t year = kYear + (step + 11) / 12 - 1;
        if (!seedMonth(server, year, month)) return false;
        if (step >= 1 && step <= months()) seedLog(server, year, month);
    }
    return true;
}

// ---- the client

// The 42 cells of the grid as the month screen lays them out.
qv::CalendarMonthModel::DayButtons gridCells() {
    qv::CalendarMonthModel::DayButtons cells;
    const double side = qv::CalendarDayButton::side();
    for (int64_t index = 0; index < qv::CalendarMonthModel::kGridCells; ++index) {
        const double row = static_cast<double>(index / qv::CalendarMonthModel::kDaysPerWeek);
        const double column = static_cast<double>(index % qv::CalendarMonthModel::kDaysPerWeek);
        auto cell = qv::CalendarDayButton::initCalendarButtonWithFrame(pf::Rect(column * side, row * side, side, side), {});
        cell->btnid = index;
        cells[pf::format("%ld", index)] = cell;
    }
    return cells;
}

// The year of month changes; false when a load did not succeed or brought less than it should.
bool clientYear(qv::CalendarDataManager& hub, const qv::CalendarMonthModel::DayButtons& cells) {
    hub.goYearMonth(kYear - 1, 12);
    for (int64_t month = 0; month < months(); ++month) {
        hub.goNextMonth(kSelectedDay);
        const bool loaded = hub.refreshEventSummary() == 1 && hub.listCaches->refreshEventList() == 1 &&
                            hub.listCaches->refreshLogList() == 1;
        hub.redrawCalendar(cells);
        if (!loaded || hub.listCaches->eventListArray.size() != static_cast<size_t>(kEventsOnTheDay) ||
            hub.listCaches->logListArray.size() == 0 || !hub.isHaveMorningEvent[kSelectedDay - 1]) {
            return false;
        }
    }
    return true;
}

// ---- the anchor: libxml2's tree and XPath, plain structs

struct PlainDay {
    int64_t day = 0;
    bool morning = false;
    bool afternoon = false;
};

struct PlainEvent {
    std::array<int64_t, 11> numbers{};  // startyear … isAllday, in the order of kNumberNames
    std::string eventDetail;
    std::string position;
    std::string keyid;
};

struct PlainLog {
    std::string type;
    std::string act;
    std::string acttime;
    PlainEvent event;
};

constexpr std::array<const char*, 11> kNumberNames = {"startyear", "startmonth", "startday", "endyear",
                                                      "endmonth",  "endday",     "beginHour", "endHour",
                                                      "beginMin",  "endMin",     "isAllday"};

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Reads an event child into the struct; false when it is none of the event's.
bool readEventChild(xmlNode* child, PlainEvent& event) {
    for (size_t at = 0; at < kNumberNames.size(); ++at) {
        if (named(child, kNumberNames[at])) {
            event.numbers[at] = std::strtoll(qvbench::elementText(child).c_str(), nullptr, 10);
            return true;
        }
    }
    for (auto [name, field] : {std::pair{"eventDetail", &event.eventDetail}, std::pair{"position", &event.position},
                               std::pair{"keyid", &event.keyid}}) {
        if (named(child, name)) {
            *field = qvbench::elementText(child);
            return true;
        }
    }
    return false;
}

struct PlainAnswers {
    std::vector<PlainDay> days;
    std::vector<PlainEvent> events;
    std::vector<PlainLog> logs;
};

void readNode(xmlNode* node, PlainAnswers& into) {
    if (named(node, "Day")) {
        PlainDay day{std::strtoll(qvbench::elementText(node).c_str(), nullptr, 10), false, false};
        for (xmlNode* child = node->children; child; child = child->next) {
            day.morning = day.morning || named(child, "AM");
            day.afternoon = day.afternoon || named(child, "PM");
        }
        into.days.push_back(day);
    } else if (named(node, "Event")) {
        PlainEvent event;
        for (xmlNode* child = node->children; child; child = child->next) (void)readEventChild(child, event);
        into.events.push_back(std::move(event));
    } else if (named(node, "Log")) {
        PlainLog log;
        for (xmlNode* child = node->children; child; child = child->next) {
            if (readEventChild(child, log.event)) continue;
            if (named(child, "Type")) log.type = qvbench::elementText(child);
            if (named(child, "act")) log.act = qvbench::elementText(child);
            if (named(child, "acttime")) log.acttime = qvbench::elementText(child);
        }
        into.logs.push_back(std::move(log));
    }
}

// The element an answer to that target lists: a month's days, a day's events or its log.
const char* selectionFor(const std::string& target) {
    const std::string path = target.substr(0, target.find('?'));
    if (path.rfind("/LOG/", 0) == 0) return "//foo:Log";
    if (path.rfind("/SCHEDULE/", 0) != 0) return nullptr;
    return std::count(path.begin(), path.end(), '/') == 3 ? "//foo:Day" : "//foo:Event";
}

// Parses the answer into a tree and reads the selected elements; false when it is no XML.
bool readAnswer(const std::string& body, const char* selection, const std::string& ns, PlainAnswers& into) {
    xmlDoc* document = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!document) return false;
    bool read = true;
    if (selection) {
        xmlXPathContext* context = xmlXPathNewContext(document);
        xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar*>("foo"), reinterpret_cast<const xmlChar*>(ns.c_str()));
        xmlXPathObject* found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(selection), context);
        read = found != nullptr;
        if (found && found->nodesetval) {
            for (int at = 0; at < found->nodesetval->nodeNr; ++at) readNode(found->nodesetval->nodeTab[at], into);
        }
        xmlXPathFreeObject(found);
        xmlXPathFreeContext(context);
    }
    xmlFreeDoc(document);
    return read;
}

void BM_CalendarYearOfMonthChangesAgainstCurlAndLibxml2(benchmark::State& state) {
    auto& facade = qvbench::facadeSession();
    facade.makeCurrent();
    auto& hub = *facade.hub;
    const std::string ns = facade.server().config().xmlNamespace;
    const auto cells = gridCells();
    bool done = facade.signedIn && seedYear(facade.server());
    // The requests of one year, as the emulator lists them, for curl to send in each round.
    facade.server().recorder().clear();
    done = done && clientYear(hub, cells);
    const auto requests = qvbench::recordedRequests(facade.server());
    const std::string base = hub.storageConfig->connectUrl.get();
    qvbench::CurlClient curl({});
    PlainAnswers answers;
    const auto client = [&] { return clientYear(hub, cells); };
    const auto anchor = [&] {
        answers = {};
        for (const auto& request : requests) {
            std::string body;
            const long status = curl.request(base + request.target, request.method, request.headers, nullptr, 0, body);
            if (status < 200 || status > 299 ||
                !readAnswer(body, selectionFor(request.target), ns, answers)) {
                return false;
            }
        }
        return answers.events.size() == static_cast<size_t>(months() * kEventsOnTheDay) && !answers.logs.empty() &&
               !answers.days.empty();
    };
    qvbench::RoundFigures figures;
    done = done && timeBoth(state, client, anchor, figures);
    if (done) std::fprintf(stderr, "a year of month changes: %zu requests a round\n", requests.size());
    reportOrSkip(state, done, "a month's marks, events or log did not load",
                 "a year of month changes (marks, events, log, 42 cells)", "curl with libxml2's tree and XPath", figures,
                 1.3);
}
// Twice the least number of rounds: a round is short (about 0.15 s for both sides), and on a
// shared machine its 72 requests' thread hand-offs make single rounds swing widely.
BENCHMARK(BM_CalendarYearOfMonthChangesAgainstCurlAndLibxml2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(2 * qvbench::kRounds, 2))
    ->UseRealTime();

// ---- a week of the weekly list with its carry-over

// The shown week starts on Monday 2027-03-08; the week before on 2027-03-01.
constexpr int kWeekDays = 7;
constexpr int64_t kSpanningADay = 10;
int64_t weekEventsADay() { return qvbench::workSize(30, 12); }

pf::Date weekDay(int offset) {
    const pf::Calendar calendar;
    return calendar.addingDays(*calendar.date(pf::DateComponents{2027, 3, 1}), offset);
}

// Each day's events: the first kSpanningADay run one to three days on (some into the week
// after), the others end on their day; all alice's (her own, by the rule of each list).
bool seedWeeks(qvserver::Server& server) {
    const pf::Calendar calendar;
    for (int day = 0; day < 2 * kWeekDays; ++day) {
        const pf::DateComponents start = calendar.components(weekDay(day));
        for (int64_t event = 0; event < weekEventsADay(); ++event) {
            const bool spans = event < kSpanningADay;
            const pf::DateComponents end =
                spans ? calendar.components(weekDay(day + 1 + static_cast<int>(event % 3))) : start;
            const int hour = event % 2 == 0 ? 9 : 14;
            auto children = eventChildren(start.year, start.month, start.day, hour, "Week " + std::to_string(event));
            children[3].second = std::to_string(end.year);
            children[4].second = std::to_string(end.month);
            children[5].second = std::to_string(end.day);
            const std::string place =
                pf::format("%04ld/%02ld/%02ld/%@", start.year, start.month, start.day, std::string(hour < 12 ? "AM" : "PM"));
            if (!server.records().schedule().seed(kCompany, kUser, place, eventBody(children))) {
                return false;
            }
        }
    }
    return true;
}

// The shown week read and spread, the week before read and carried over, as the weekly list
// does on its two threads; false when a read failed or the lists came out short.
bool clientWeek(qv::CalendarDataManager& hub) {
    auto& lists = *hub.listCaches;
    if (lists.refreshWeekEventList(weekDay(kWeekDays)) != 1) return false;
    const std::vector<pf::Date> dates = lists.weekDayArray.copy();
    auto week = qv::WeekEventLists::spread(lists.weekEventListArray.copy(), dates, kUser);
    std::vector<pf::Date> lastDates;
    std::vector<qv::WeekEventLists::Events> last;
    if (lists.readWeekEventList(weekDay(0), lastDates, last) != 1) return false;
    week.carryOver(last, lastDates, dates, kUser);
    return week.all.size() == kWeekDays && week.all[0].size() > static_cast<size_t>(weekEventsADay()) &&
           week.own[0].size() == week.all[0].size();
}

// The anchor's event: the plain event and its author.
struct PlainWeekEvent {
    PlainEvent event;
    std::string author;
};

int64_t plainKey(int64_t year, int64_t month, int64_t day) { return year * 10000 + month * 100 + day; }

// A day's answer into plain events; false when it is no XML.
bool readWeekAnswer(const std::string& body, const std::string& ns, std::vector<PlainWeekEvent>& into) {
    xmlDoc* document = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!document) return false;
    xmlXPathContext* context = xmlXPathNewContext(document);
    xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar*>("foo"), reinterpret_cast<const xmlChar*>(ns.c_str()));
    xmlXPathObject* found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//foo:Event"), context);
    if (found && found->nodesetval) {
        for (int at = 0; at < found->nodesetval->nodeNr; ++at) {
            PlainWeekEvent read;
            for (xmlNode* child = found->nodesetval->nodeTab[at]->children; child; child = child->next) {
                if (!readEventChild(child, read.event) && named(child, "author")) read.author = qvbench::elementText(child);
            }
            into.push_back(std::move(read));
        }
    }
    const bool read = found != nullptr;
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(document);
    return read;
}

// The same spreading, ownership and carrying over the plain events of fourteen days (the
// week before, then the shown week); the shown week's "all" and "own" lists.
struct PlainWeek {
    std::vector<std::vector<const PlainWeekEvent*>> all;
    std::vector<std::vector<const PlainWeekEvent*>> own;
};

PlainWeek plainSpread(const std::vector<std::vector<PlainWeekEvent>>& days, const std::vector<int64_t>& keys) {
    const auto startOf = [](const PlainEvent& e) { return plainKey(e.numbers[0], e.numbers[1], e.numbers[2]); };
    const auto endOf = [](const PlainEvent& e) { return plainKey(e.numbers[3], e.numbers[4], e.numbers[5]); };
    PlainWeek week;
    week.all.resize(kWeekDays);
    week.own.resize(kWeekDays);
    for (int day = 0; day < kWeekDays; ++day) {
        for (const auto& e : days[static_cast<size_t>(kWeekDays + day)]) week.all[static_cast<size_t>(day)].push_back(&e);
    }
    for (size_t day = 0; day < kWeekDays; ++day) {
        for (size_t row = 0; row < week.all[day].size(); ++row) {
            const PlainWeekEvent* e = week.all[day][row];
            if (e->author == kUser) week.own[day].push_back(e);
            const int64_t start = startOf(e->event);
            const int64_t end = endOf(e->event);
            if (start == end || start != keys[kWeekDays + day]) continue;
            for (size_t later = day + 1; later < kWeekDays && keys[kWeekDays + later] <= end; ++later) {
                week.all[later].push_back(e);
            }
        }
    }
    for (size_t day = 0; day < kWeekDays; ++day) {
        for (const auto& e : days[day]) {
            const int64_t end = endOf(e.event);
            if (startOf(e.event) != keys[day] || end <= keys[kWeekDays - 1]) continue;
            for (size_t shown = 0; shown < kWeekDays; ++shown) {
                week.all[shown].push_back(&e);
                if (e.author == kUser) week.own[shown].push_back(&e);
                if (keys[kWeekDays + shown] == end) break;
            }
        }
    }
    return week;
}

void BM_CalendarWeekWithCarryOverAgainstCurlAndLibxml2(benchmark::State& state) {
    auto& facade = qvbench::facadeSession();
    facade.makeCurrent();
    auto& hub = *facade.hub;
    const std::string ns = facade.server().config().xmlNamespace;
    bool done = facade.signedIn && seedWeeks(facade.server());
    facade.server().recorder().clear();
    done = done && clientWeek(hub);
    const auto requests = qvbench::recordedRequests(facade.server());
    done = done && requests.size() == 16;
    std::vector<int64_t> keys;
    const pf::Calendar calendar;
    for (int day = 0; day < 2 * kWeekDays; ++day) {
        const pf::DateComponents parts = calendar.components(weekDay(day));
        keys.push_back(plainKey(parts.year, parts.month, parts.day));
    }
    const std::string base = hub.storageConfig->connectUrl.get();
    qvbench::CurlClient curl({});
    const auto client = [&] { return clientWeek(hub); };
    const auto anchor = [&] {
        std::vector<std::vector<PlainWeekEvent>> days;
        for (const auto& request : requests) {
            std::string body;
            const long status = curl.request(base + request.target, request.method, request.headers, nullptr, 0, body);
            if (status < 200 || status > 299) return false;
            if (request.target.rfind("/SCHEDULE/", 0) != 0) {
                PlainAnswers folders;
                if (!readAnswer(body, nullptr, ns, folders)) return false;
                continue;
            }
            days.emplace_back();
            if (!readWeekAnswer(body, ns, days.back())) return false;
        }
        if (days.size() != 2 * kWeekDays) return false;
        // The client reads the shown week first; the plain spreading wants the week before first.
        std::rotate(days.begin(), days.begin() + kWeekDays, days.end());
        const PlainWeek week = plainSpread(days, keys);
        return week.all[0].size() > static_cast<size_t>(weekEventsADay()) && week.own[0].size() == week.all[0].size();
    };
    qvbench::RoundFigures figures;
    done = done && timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "a week or the week before did not load whole",
                 "a week with its carry-over (16 requests, spreading, own events)",
                 "curl with libxml2's tree and XPath and the same spreading", figures, 1.3);
}
BENCHMARK(BM_CalendarWeekWithCarryOverAgainstCurlAndLibxml2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(2 * qvbench::kRounds, 2))
    ->UseRealTime();

// ---- the month grid to PNG

constexpr double kScreenScale = 2;
constexpr int kMarkedCells = 10;

// A picture placed on the grid: its decoded bitmap as a Cairo surface and the points it fills.
struct PlacedPicture {
    cairo_surface_t* surface = nullptr;
    pf::Rect frame;
};

struct PlacedCell {
    pf::Rect frame;
    pf::Color background;
    std::vector<PlacedPicture> pictures;
};

// The cells' frames, backgrounds and layers in drawing order, their pictures as the cells hold them.
std::vector<PlacedCell> placesOf(const qv::CalendarMonthModel::DayButtons& cells) {
    std::vector<PlacedCell> placed;
    for (int64_t index = 0; index < qv::CalendarMonthModel::kGridCells; ++index) {
        const auto cell = std::static_pointer_cast<qv::CalendarDayButton>(
            qv::CalendarMonthModel::getCalendarDayButton(cells, index));
        PlacedCell place{cell->frame(), cell->backgroundColor().value_or(pf::Color()), {}};
        for (const auto* layer : {&cell->dayView(), &cell->morningView(), &cell->afternoonView(), &cell->selectedView()}) {
            if (!*layer) continue;
            const pf::Image& image = (*layer)->image();
            cairo_surface_t* surface = cairo_image_surface_create_for_data(
                const_cast<uint8_t*>(image.bitmapData()), CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(),
                image.bytesPerRow());
            const pf::Rect frame = (*layer)->frame();
            place.pictures.push_back({surface, pf::Rect(place.frame.origin.x + frame.origin.x,
                                                        place.frame.origin.y + frame.origin.y, frame.size.width,
                                                        frame.size.height)});
        }
        placed.push_back(std::move(place));
    }
    return placed;
}

bool paintWithCairo(const std::vector<PlacedCell>& placed, pf::Size size, const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width * kScreenScale),
                                                          static_cast<int>(size.height * kScreenScale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScreenScale, kScreenScale);
    for (const auto& cell : placed) {
        const pf::Rgba& fill = cell.background.light;
        cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, fill.a);
        cairo_rectangle(cr, cell.frame.origin.x, cell.frame.origin.y, cell.frame.size.width, cell.frame.size.height);
        cairo_fill(cr);
        for (const auto& picture : cell.pictures) {
            cairo_save(cr);
            cairo_translate(cr, picture.frame.origin.x, picture.frame.origin.y);
            cairo_scale(cr, picture.frame.size.width / cairo_image_surface_get_width(picture.surface),
                        picture.frame.size.height / cairo_image_surface_get_height(picture.surface));
            cairo_set_source_surface(cr, picture.surface, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool isPngOf(const std::string& path, pf::Size size) {
    const auto bytes = pf::FileUtil::read(path);
    const auto pixels = bytes ? pf::Image::pixelSizeOf(*bytes) : std::nullopt;
    return pixels && pixels->width == size.width * kScreenScale && pixels->height == size.height * kScreenScale;
}

void BM_CalendarMonthGridToPngAgainstCairo(benchmark::State& state) {
    auto& facade = qvbench::facadeSession();
    facade.makeCurrent();
    auto& hub = *facade.hub;
    const auto cells = gridCells();
    const double side = qv::CalendarDayButton::side();
    const pf::Size size{side * qv::CalendarMonthModel::kDaysPerWeek,
                        side * static_cast<double>(qv::CalendarMonthModel::kGridCells / qv::CalendarMonthModel::kDaysPerWeek)};
    auto grid = std::make_shared<pf::View>(pf::Rect(pf::Point{0, 0}, size));
    hub.goYearMonth(kYear, 3);
    hub.redrawCalendar(cells);
    for (const auto& [key, each] : cells) {
        auto cell = std::static_pointer_cast<qv::CalendarDayButton>(each);
        const bool marked = cell->btnid % 4 == 1 && cell->btnid / 4 < kMarkedCells;
        cell->morning = cell->afternoon = cell->isSelectedView = marked;
        cell->updateButtonWithDayState();
        grid->addSubview(cell);
    }
    const auto placed = placesOf(cells);
    const std::string folder = pf::Sandbox::documents() + "/calendar-bench";
    (void)pf::FileUtil::createDirectories(folder);
    const std::string ours = folder + "/month.png";
    const std::string cairos = folder + "/month-cairo.png";
    const auto client = [&] { return pf::Renderer::writePNG(*grid, ours, kScreenScale); };
    const auto anchor = [&] { return paintWithCairo(placed, size, cairos); };
    qvbench::RoundFigures figures;
    size_t pictures = 0;
    for (const auto& cell : placed) pictures += cell.pictures.size();
    const bool done = timeBoth(state, client, anchor, figures) && isPngOf(ours, size) && isPngOf(cairos, size) &&
                      pictures == static_cast<size_t>(qv::CalendarMonthModel::kGridCells + 3 * kMarkedCells);
    for (const auto& cell : placed) {
        for (const auto& picture : cell.pictures) cairo_surface_destroy(picture.surface);
    }
    reportOrSkip(state, done, "the month grid was not drawn or written",
                 "the month grid (42 cells, 10 marked) drawn to PNG", "Cairo painting the same pictures", figures,
                 1.5);
}
BENCHMARK(BM_CalendarMonthGridToPngAgainstCairo)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
