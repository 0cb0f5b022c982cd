// The call history's reading, beside its anchor in the same run: 10,000 "Log" entries of an
// answer parsed and read into call records (PhoneBookOperations::readCallHistory, what
// getCallOutInfo runs on the answer) and sorted newest first by the parsed time (the hub's
// order), beside libxml2 parsing the same answer and visiting every element, ICU's
// SimpleDateFormat parsing the same 10,000 RFC 1123 times once each and std::stable_sort by the
// instants (goal <= 1.5).
#include "bench/Libxml2Visit.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "common/XmlDocument.h"
#include "storage/facade/HubListOrder.h"
#include "storage/phonebook/PhoneBookOperations.h"

#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

// Written into the answer as its default namespace and handed to readCallHistory as the one to
// look under, so both uses must keep the same value.
const std::string kCallNamespace = "http://s3.quorvane.local/doc/2006-03-01/";

// Appends each entry's time to `times` in document order as well as writing it into the XML. The
// anchor parses its dates from that list, so its libxml2 pass need not pick them out of the tree.
std::string historyAnswer(int64_t count, std::vector<std::string>& times) {
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult xmlns=\"" + kCallNamespace +
                       "\"><Name>LOG</Name>";
    // The fields cycle at different lengths, so the entries do not arrive sorted: i = 100 gives
    // day 17 at 04:40:40. The whole time repeats every 840 entries, which leaves ties for the sort
    // at the full count.
    for (int64_t i = 0; i < count; ++i) {
        char time[64];
        std::snprintf(time, sizeof time, "%s, %02d Dec 2026 %02d:%02d:%02d GMT", days[i % 7], static_cast<int>(1 + i % 28),
                      static_cast<int>(i % 24), static_cast<int>(i * 7 % 60), static_cast<int>(i * 13 % 60));
        times.emplace_back(time);
        // The values hold no markup characters and so go in unescaped. The remainder by 9000 keeps
        // the number's last part at four digits, 1000 to 9999.
        body += std::string("<Log><Type>") + (i % 3 == 0 ? "callin" : "callout") + "</Type><element1>" + time +
                "</element1><element2>Caller " + std::to_string(i) + "</element2><element3>03-1111-" +
                std::to_string(1000 + i % 9000) + "</element3><keyid>C" + std::to_string(i) + "</keyid><element4>0</element4></Log>";
    }
    return body + "</ListBucketResult>";
}

void BM_CallHistory10000AgainstLibxml2IcuSort(benchmark::State& state) {
    const int64_t count = qvbench::workSize(10000, 500);
    std::vector<std::string> times;
    const std::string answer = historyAnswer(count, times);
    UErrorCode status = U_ZERO_ERROR;
    // The quotes make GMT literal text to match, not a zone to read, so the zone has to be set on
    // the format itself. Building it here keeps its set-up cost out of the anchor's rounds.
    icu::SimpleDateFormat format(icu::UnicodeString("EEE, dd MMM yyyy HH:mm:ss 'GMT'"), icu::Locale::getUS(), status);
    if (U_FAILURE(status)) {
        state.SkipWithError("no ICU date format");
        return;
    }
    // Without this the times would be read in the machine's default zone. The format takes
    // ownership of the zone, so nothing here deletes it.
    format.adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
    // Declared outside the lambdas so that the counts of the last run can be compared once the
    // rounds are over.
    size_t clientCalls = 0;
    size_t anchorCalls = 0;
    const auto client = [&] {
        const auto document = qv::XmlDocument::parse(answer);
        if (!document) return false;
        qv::PhoneBookOperations::PhoneOutList calls;
        if (qv::PhoneBookOperations::readCallHistory(*document, kCallNamespace, calls) != 1) return false;
        std::stable_sort(calls.begin(), calls.end(),
                         [](const auto& a, const auto& b) { return qv::HubListOrder::compareCallTimes(*a, *b); });
        clientCalls = calls.size();
        return true;
    };
    const auto anchor = [&] {
        const auto elements = qvbench::parseAndVisitAll(answer);
        if (!elements) return false;
        std::vector<UDate> instants;
        instants.reserve(times.size());
        for (const auto& time : times) {
            // A fresh status for each time, because ICU calls do nothing when handed one that
            // already holds a failure.
            UErrorCode parsed = U_ZERO_ERROR;
            instants.push_back(format.parse(icu::UnicodeString::fromUTF8(time), parsed));
            if (U_FAILURE(parsed)) return false;
        }
        // UDate counts milliseconds, so the greater value is the newer call.
        std::stable_sort(instants.begin(), instants.end(), [](UDate a, UDate b) { return a > b; });
        // Zero visited elements turn the count into 0, which fails the check below.
        anchorCalls = *elements > 0 ? instants.size() : 0;
        return true;
    };
    qvbench::RoundFigures figures;
    // timeBoth has to come first, since its runs fill both counts. The test against zero rejects
    // two equally empty results.
    const bool done = timeBoth(state, client, anchor, figures) && clientCalls == anchorCalls && clientCalls != 0;
    reportOrSkip(state, done, "the call history was not read",
                 "call history of 10,000 entries read and sorted newest first",
                 "libxml2 parse and visit, ICU SimpleDateFormat and std::stable_sort", figures, 1.5);
}
BENCHMARK(BM_CallHistory10000AgainstLibxml2IcuSort)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
