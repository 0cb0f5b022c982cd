// The activity-log day page's rows, beside its anchor in the same run: one answer of 500 "Log"
// entries of every kind the page shows (files in My Folder and a share folder, a shortcut,
// folders, events, contacts, groups, calls in and out) read into log records
// (ActivityLogReader::readLogAnswer) and each record's row built (CalendarLogRowText: the name,
// the weekday word, the action name, the time through gmtToHHMMSS in the device's zone, the
// share-folder uploader), beside libxml2 parsing the same answer and visiting every element, ICU
// reading the same 500 times and writing them with the same pattern in the same zone, and
// snprintf writing the same row texts (goal <= 1.5).
#include "bench/Libxml2Visit.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "calendar/CalendarLogRowText.h"
#include "storage/schedule/ActivityLogReader.h"
#include "storage/schedule/CalendarLogInfo.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/TimeZone.h"

#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using qvbench::timeBoth;

// Written into the answer's root element and handed to readLogAnswer as well, so the two sides of
// the format agree by sharing this one string.
const std::string kLogNamespace = "http://s3.quorvane.local/doc/2006-03-01/";

// One per "Log" element, in the same order. Only the anchor reads these; the client gets its rows
// from the XML alone.
struct Entry {
    // GMT text, the same string as the element's acttime; the anchor parses it again each round.
    std::string time;
    std::string name;    // what the row names
    std::string action;  // the action line's format argument or text
};

// Nothing is escaped, so a name or text holding & or < would make the answer malformed. The values
// used below are free of both.
std::string element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

// The answer, and what each entry's row says, for the anchor's snprintf.
std::string logAnswer(int64_t count, std::vector<Entry>& entries) {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult xmlns=\"" + kLogNamespace +
                       "\"><Name>LOG</Name>";
    for (int64_t i = 0; i < count; ++i) {
        // The three factors spread the times over the day: i = 25 gives 01:55:25 (25 % 24, 175 %
        // 60, 325 % 60), which is 10:55:25 in Tokyo. From 15:00 GMT on, the Tokyo time falls on
        // the next day.
        char time[64];
        std::snprintf(time, sizeof time, "Mon, 14 Dec 2026 %02d:%02d:%02d GMT", static_cast<int>(i % 24),
                      static_cast<int>(i * 7 % 60), static_cast<int>(i * 13 % 60));
        const std::string n = std::to_string(i);
        std::string fields;
        Entry entry{time, "", ""};
        // Nine kinds in rotation, so 500 entries hold 56 each of kinds 0 to 4 and 55 each of kinds
        // 5 to 8.
        switch (i % 9) {
            case 0:
                fields = element("Type", "file") + element("act", "upload") + element("Name", "Report " + n + ".doc") +
                         element("resourcename", "/FILE/" + n + "/Report " + n + ".doc");
                entry = {time, "Report " + n + ".doc", "Uploaded"};
                break;
            case 1:
                fields = element("Type", "file") + element("act", "upload") + element("Name", "Plan " + n + ".xlsx") +
                         element("resourcename", "/SHAREFILE/" + n + "/Plan " + n + ".xlsx") +
                         element("fullpath", "/Team/2026/Plan " + n + ".xlsx") + element("author", "bob") +
                         element("authorname", "Bob Brown");
                // The action text here is the folder name that opens fullpath, the argument of a
                // format and not a finished phrase.
                entry = {time, "Plan " + n + ".xlsx", "Team"};
                break;
            case 2:
                fields = element("Type", "file") + element("act", "download") + element("Name", "Notes " + n + ".txt.fvrt") +
                         element("resourcename", "/FILE/" + n + "/Notes " + n + ".txt.fvrt");
                // The expected name drops both endings: "Notes 2.txt.fvrt" becomes "Notes 2".
                entry = {time, "Notes " + n, "Downloaded"};
                break;
            case 3:
                fields = element("Type", "folder") + element("act", "add") + element("Name", "Folder " + n);
                entry = {time, "Folder " + n, "Created"};
                break;
            case 4:
                fields = element("Type", "schedule") + element("act", "add") + element("startyear", "2026") +
                         element("startmonth", "12") + element("startday", std::to_string(1 + i % 28));
                // The day stays within 1 to 28, valid in any month: i = 31 gives 1 + 31 % 28 = 4.
                entry = {time, std::to_string(1 + i % 28), "Added the event"};
                break;
            case 5:
                fields = element("Type", "phonebook") + element("act", "mod") + element("name_sei", "Yamada") +
                         element("name_mei", "Taro " + n);
                entry = {time, "Yamada Taro " + n, "Changed the contact"};
                break;
            case 6:
                fields = element("Type", "phonebookgroup") + element("act", "del") + element("groupName", "Group " + n);
                entry = {time, "Group " + n, "Deleted the group"};
                break;
            default:
                // Remainders 7 and 8 both land here and differ only in Type and act: 7 is a call
                // in, 8 a call out.
                fields = element("Type", i % 9 == 7 ? "callin" : "callout") + element("act", i % 9 == 7 ? "callin" : "callout") +
                         element("element2", "Caller " + n) + element("element3", "03-1111-" + std::to_string(1000 + i));
                entry = {time, "Caller " + n + " 03-1111-" + std::to_string(1000 + i), "Called"};
                break;
        }
        // acttime is added here for every kind, after the fields of its own.
        body += "<Log>" + fields + element("acttime", time) + "</Log>";
        entries.push_back(std::move(entry));
    }
    return body + "</ListBucketResult>";
}

// The answer, the zone, the texts and the ICU formats are prepared once, outside the two lambdas,
// so neither side's work includes them.
void BM_DayLogPage500RowsAgainstLibxml2IcuSnprintf(benchmark::State& state) {
    const int64_t count = qvbench::workSize(500, 50);
    std::vector<Entry> entries;
    const std::string answer = logAnswer(count, entries);
    // This default is process-wide, so it has to be reset before the function returns or later
    // benchmarks would run in Tokyo time.
    pf::TimeZone::setDefault("Asia/Tokyo");
    pf::Localization::setTable({{"timestamp_calendar_log", "%02ld:%02ld:%02ld"},
                                {"custom_time_plan", "Event of %ld/%ld %@"},
                                {"custom_person_infomation", "%@ %@"},
                                {"custom_phone_group", "Group %@"},
                                {"log_upload_sharefile", "Uploaded to %@"},
                                {"log_upload", "Uploaded"}});
    // One status serves both constructors: ICU calls do nothing once it holds a failure, so the
    // single check below covers the two.
    UErrorCode status = U_ZERO_ERROR;
    // The quoted 'GMT' is matched as plain letters and sets no zone, which is why the reader is
    // given the GMT zone separately below. The US locale supplies the English day and month names.
    icu::SimpleDateFormat reader(icu::UnicodeString("EEE, dd MMM yyyy HH:mm:ss 'GMT'"), icu::Locale::getUS(), status);
    icu::SimpleDateFormat writer(icu::UnicodeString("HH:mm:ss"), icu::Locale::getUS(), status);
    if (U_FAILURE(status)) {
        state.SkipWithError("no ICU date format");
        pf::TimeZone::resetDefault();
        return;
    }
    // The format takes ownership of the zone object, so nothing here deletes it.
    reader.adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
    writer.adoptTimeZone(icu::TimeZone::createTimeZone("Asia/Tokyo"));
    size_t clientRows = 0;
    size_t anchorRows = 0;
    size_t textBytes = 0;
    const auto client = [&] {
        // A fresh list for each call, so records never pile up from round to round.
        qv::ActivityLogReader::LogList records;
        if (qv::ActivityLogReader::readLogAnswer(answer, kLogNamespace, records) != 1) return false;
        size_t rows = 0;
        for (const auto& record : records) {
            const auto row = qv::CalendarLogRowText::of(*record, "ann", true);
            // A record without a row is passed over, not treated as a failure; the shortfall shows
            // later, when the row counts are compared.
            if (!row) continue;
            // Summing the lengths gives the built texts a use, so the compiler cannot drop the
            // work.
            textBytes += row->name.size() + row->actionLine.size() + row->timeLine.size();
            ++rows;
        }
        clientRows = rows;
        return true;
    };
    const auto anchor = [&] {
        const auto elements = qvbench::parseAndVisitAll(answer);
        if (!elements) return false;
        size_t rows = 0;
        char line[256];
        // The texts come from the prepared entries, not from the parsed elements; the libxml2 pass
        // adds only its own cost.
        for (const Entry& entry : entries) {
            UErrorCode parsed = U_ZERO_ERROR;
            const UDate instant = reader.parse(icu::UnicodeString::fromUTF8(entry.time), parsed);
            if (U_FAILURE(parsed)) return false;
            // Both strings must start empty for each entry, since format and toUTF8String append
            // to their target.
            icu::UnicodeString clock;
            std::string clockText;
            writer.format(instant, clock).toUTF8String(clockText);
            // The three texts overwrite one another in the same buffer; only their lengths are
            // kept.
            int written = std::snprintf(line, sizeof line, "%s", entry.name.c_str());
            written += std::snprintf(line, sizeof line, "%s", entry.action.c_str());
            written += std::snprintf(line, sizeof line, "%s %s", clockText.c_str(), entry.action.c_str());
            textBytes += static_cast<size_t>(written);
            ++rows;
        }
        // A parse that visited no element counts as zero rows, which fails the check after the
        // timing.
        anchorRows = *elements > 0 ? rows : 0;
        return true;
    };
    qvbench::RoundFigures figures;
    // timeBoth has to come first: the lambdas it is given set the row counts that the rest of the
    // condition reads. Equal and non-zero counts show that no entry was lost on the client's side.
    const bool done = timeBoth(state, client, anchor, figures) && clientRows == anchorRows && clientRows != 0;
    pf::TimeZone::resetDefault();
    pf::Localization::clearTable();
    benchmark::DoNotOptimize(textBytes);
    reportOrSkip(state, done, "the log rows were not built", "day log page of 500 rows built from one answer",
                 "libxml2 parse and visit, ICU time read and written, snprintf of the row texts", figures, 1.5);
}
// The iteration count is fixed at 20 instead of being chosen by the library, and wall-clock time
// is reported, not CPU time.
BENCHMARK(BM_DayLogPage500RowsAgainstLibxml2IcuSnprintf)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
