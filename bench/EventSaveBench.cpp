// The event editor's save, beside its anchor in the same run: 500 new schedule events, each with
// 20 companions and a substitute owner, written as the editor saves them (the facade's event
// document serialised and POSTed to the day's half-day on the in-process emulator), beside
// libxml2 building the same document (the same elements, "type" attributes and order, checked
// byte for byte against what the client sent) and serialising it, and curl POSTing those bytes
// with the client's headers to the same route (goal: ≤ 1.3 × its time). The order of the sides
// alternates from round to round. The anchor writes its dates when it sends, as the client does,
// and reads the answer's header fields as well as its status and body.
#include "bench/FacadeSession.h"
#include "bench/RoundFigures.h"
#include "bench/SideBySide.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "config/CalendarDataManager.h"
#include "server/RequestRecorder.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/facade/StorageServiceLogic.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libxml/tree.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kEvents = 500;
constexpr int kCompanions = 20;

struct Person {
    std::string id, name, key;
};

// What one event holds: the fields the editor fills, as plain values.
struct PlainEvent {
    int64_t day = 1;
    int64_t beginHour = 9;
    std::string detail;
    std::string place;
    Person substitute;
    std::vector<Person> companions;
};

PlainEvent plainEvent(int index) {
    PlainEvent event;
    event.day = 1 + index % 28;
    event.beginHour = index % 12;
    event.detail = "Planning meeting number " + std::to_string(index) + " with the whole team";
    event.place = "Room " + std::to_string(index % 40);
    event.substitute = {"sub" + std::to_string(index), "Substitute " + std::to_string(index), "KEY-S" + std::to_string(index)};
    for (int c = 0; c < kCompanions; ++c) {
        const std::string n = std::to_string(c);
        event.companions.push_back({"user" + n, "Companion " + n, "KEY-" + n});
    }
    return event;
}

std::shared_ptr<qv::CompanionInfo> companionOf(const Person& person) {
    auto record = std::make_shared<qv::CompanionInfo>();
    record->user_id = person.id;
    record->user_nm = person.name;
    record->user_key = person.key;
    return record;
}

// The client's side: the record the editor fills, then the facade's save.
bool clientSave(const PlainEvent& plain) {
    qv::CalendarEventInfo event;
    event.startyear = event.endyear = 2026;
    event.startmonth = event.endmonth = 3;
    event.startday = event.endday = plain.day;
    event.beginHour = plain.beginHour;
    event.endHour = plain.beginHour + 1;
    event.eventDetail = plain.detail;
    event.position = plain.place;
    event.substitutionInfo = companionOf(plain.substitute);
    for (const auto& person : plain.companions) event.companion.push_back(companionOf(person));
    return qv::StorageServiceLogic::uploadCalendarEvent(event, 2026, 3, plain.day, true, true) == 1;
}

// ---- the anchor: libxml2 building the same document

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

xmlNodePtr typed(xmlNodePtr parent, const char* name, const char* type, const std::string* text) {
    xmlNodePtr child = xmlNewTextChild(parent, nullptr, xml(name),
                                       text && !text->empty() ? xml(text->c_str()) : nullptr);
    xmlNewProp(child, xml("type"), xml(type));
    return child;
}

void integer(xmlNodePtr parent, const char* name, int64_t value) {
    const std::string text = std::to_string(value);
    typed(parent, name, "integer", &text);
}

void person(xmlNodePtr parent, const char* element, const Person& who) {
    xmlNodePtr node = xmlNewChild(parent, nullptr, xml(element), nullptr);
    typed(node, "user_id", "string", &who.id);
    typed(node, "user_nm", "string", &who.name);
    typed(node, "user_key", "string", &who.key);
}

std::string anchorDocument(const PlainEvent& event) {
    xmlDocPtr doc = xmlNewDoc(xml("1.0"));
    xmlNodePtr root = xmlNewNode(nullptr, xml("CalendarEventInfo"));
    xmlDocSetRootElement(doc, root);
    const std::string empty;
    for (const char* name : {"fileName", "resourcename", "fullpath"}) typed(root, name, "string", nullptr);
    for (const char* name : {"fileSize", "accessHour", "accessMin"}) integer(root, name, 0);
    for (const char* name : {"accessTime", "displayTime"}) typed(root, name, "string", nullptr);
    integer(root, "shareRange", 0);
    for (const char* name : {"shareTarget1", "shareTarget2", "shareTarget3"}) typed(root, name, "string", &empty);
    integer(root, "shareedit", 0);
    integer(root, "editpermission", 0);
    typed(root, "timestamp", "string", &empty);
    const int64_t numbers[] = {2026, 3, event.day, 2026, 3, event.day, event.beginHour, event.beginHour + 1, 0, 0, 0};
    const char* numberNames[] = {"startyear", "startmonth", "startday", "endyear", "endmonth", "endday",
                                 "beginHour", "endHour", "beginMin", "endMin", "isAllday"};
    for (size_t i = 0; i < std::size(numbers); ++i) integer(root, numberNames[i], numbers[i]);
    typed(root, "eventDetail", "string", &event.detail);
    typed(root, "position", "string", &event.place);
    typed(root, "keyid", "string", nullptr);
    person(root, "SubstitutionInfo", event.substitute);
    xmlNodePtr list = xmlNewChild(root, nullptr, xml("Companion"), nullptr);
    for (const auto& who : event.companions) person(list, "UserInfo", who);
    xmlChar* bytes = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(doc, &bytes, &length, "UTF-8");
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    xmlFree(bytes);
    xmlFreeDoc(doc);
    return text;
}

// ---- the anchor: curl POSTing the bytes with the client's headers

// Now in the form of HTTP dates, as the client writes its "Date" and "x-xqs-modifydate".
std::string httpDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return std::string(text, length);
}

bool isDateHeader(const std::string& name) { return name == "Date" || name == "x-xqs-modifydate"; }

// The headers curl writes itself (the length, the host, the encodings it accepts) or that the
// client keeps curl from adding; the anchor suppresses the last ones as the client does.
bool isCurlsOwnHeader(const std::string& name) {
    return name == "Host" || name == "Content-Length" || name == "Expect" || name == "Content-Type" ||
           name == "Accept-Encoding";
}

// The answer as the client reads it: the status, the header fields (name and trimmed value)
// and the body.
struct Answer {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

class Poster {
public:
    explicit Poster(std::string base) : base_(std::move(base)), handle_(curl_easy_init(), &curl_easy_cleanup) {}

    bool post(const qvserver::RecordedRequest& like, const std::string& body) {
        CURL* curl = handle_.get();
        curl_easy_reset(curl);
        curl_slist* headers = nullptr;
        const std::string date = httpDateNow();
        for (const auto& [name, value] : like.headers) {
            if (isCurlsOwnHeader(name)) continue;
            headers = curl_slist_append(headers, (name + ": " + (isDateHeader(name) ? date : value)).c_str());
        }
        headers = curl_slist_append(headers, "Expect:");
        headers = curl_slist_append(headers, "Content-Type:");
        const std::string url = base_ + like.target;
        Answer answer;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Poster::collectHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Poster::collectBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        const CURLcode done = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        return done == CURLE_OK && status == 200 && !answer.headers.empty();
    }

private:
    static std::string trimmed(std::string_view text) {
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) return {};
        return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
    }

    static size_t collectHeader(char* data, size_t size, size_t count, void* out) {
        const std::string_view line(data, size * count);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && !line.starts_with("HTTP/")) {
            static_cast<Answer*>(out)->headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        }
        return size * count;
    }

    static size_t collectBody(char* data, size_t size, size_t count, void* out) {
        static_cast<Answer*>(out)->body.append(data, size * count);
        return size * count;
    }

    std::string base_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle_;
};


}  // namespace

void BM_EventSaveAgainstLibxml2AndCurl(benchmark::State& state) {
    qvbench::FacadeSession& facade = qvbench::facadeSession();
    facade.makeCurrent();
    if (!facade.signedIn) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<PlainEvent> events;
    for (int index = 0; index < kEvents; ++index) events.push_back(plainEvent(index));
    // A first run of the client gives the requests whose targets and headers the anchor sends.
    facade.server().recorder().clear();
    std::vector<qvserver::RecordedRequest> requests;
    for (int index = 0; index < kEvents; ++index) {
        if (!clientSave(events[static_cast<size_t>(index)])) {
            state.SkipWithError("the client's first saves failed");
            return;
        }
        if ((index + 1) % 250 == 0) {
            const auto part = facade.awaitRecordedRequests(250);
            requests.insert(requests.end(), part.begin(), part.end());
            facade.server().recorder().clear();
        }
    }
    if (requests.size() != static_cast<size_t>(kEvents) || requests.front().body != anchorDocument(events.front())) {
        state.SkipWithError("the anchor's document is not the client's");
        return;
    }
    Poster poster(facade.hub->storageConfig->connectUrl.get());
    const auto client = [&] {
        for (const auto& event : events) {
            if (!clientSave(event)) return false;
        }
        return true;
    };
    const auto anchor = [&] {
        for (size_t index = 0; index < events.size(); ++index) {
            if (!poster.post(requests[index], anchorDocument(events[index]))) return false;
        }
        return true;
    };
    qvbench::RoundFigures figures;
    const bool done = qvbench::timeBoth(state, client, anchor, figures);
    qvbench::reportOrSkip(state, done, "a side's saves failed",
                          "event editor: 500 saves, 20 companions and a substitute each / libxml2 + curl",
                          "libxml2 + curl", figures, 1.3);
}
BENCHMARK(BM_EventSaveAgainstLibxml2AndCurl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
