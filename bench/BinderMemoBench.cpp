// The binder goals, each beside its anchor in the same run:
//   - 500 new memos of 2 KB saved as the binder memo editor saves them (a status query and a
//     POST each, names from BinderMemoFile), then the month listed and read into 500 titles,
//     beside curl sending the same 1,001 requests (the targets, headers and bodies the client
//     sent, recorded by the emulator) and libxml2 reading the listing's Name elements and
//     curl_easy_unescape on each name after its 35th byte (goal: ≤ 1.5 × its time);
//   - the delete walk of a binder of 2 years × 12 months × 10 memos (27 listings, 267 DELETEs; 11
//     rounds, as three were too few to read a median from),
//     beside curl sending the same listings and DELETEs in the same order (goal: ≤ 1.3 ×).
// Each round fills the server before each side, untimed; the order of the sides alternates.
#include "bench/Elapsed.h"
#include "bench/FacadeSession.h"
#include "bench/RoundFigures.h"
#include "bench/SideBySide.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "memo/BinderMemoFile.h"
#include "memo/BinderOperations.h"
#include "server/ObjectStore.h"
#include "server/RequestRecorder.h"
#include "server/WirePaths.h"
#include "storage/facade/StorageServiceLogic.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libxml/xmlreader.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace {

// Must stay a multiple of 100: the first run gathers its recorded requests after every hundredth
// save.
constexpr int kMemos = 500;
constexpr size_t kMemoBytes = 2048;

// Replays recorded requests with one curl handle, each with the headers and body it had.
class Replay {
public:
    explicit Replay(std::string base) : base_(std::move(base)), handle_(curl_easy_init(), &curl_easy_cleanup) {}

    // The status of each answer; `last` takes the last answer's body.
    bool run(const std::vector<qvserver::RecordedRequest>& requests, std::string& last) {
        // Sends the requests strictly in the order given and stops at the first one that fails.
        for (const auto& request : requests) {
            // Emptied before each request, so after the loop it holds only the final answer; the
            // memo benchmark reads its listing from there.
            last.clear();
            CURL* curl = handle_.get();
            // The reset drops the options of the previous request but keeps the handle's open
            // connections, so the replay need not connect anew each time.
            curl_easy_reset(curl);
            curl_slist* headers = nullptr;
            for (const auto& [name, value] : request.headers) {
                // libcurl forms Host and Content-Length itself from the URL and the body size; a
                // copied value could contradict them.
                if (name == "Host" || name == "Content-Length" || name == "Expect") continue;
                headers = curl_slist_append(headers, (name + ": " + value).c_str());
            }
            // A header name without a value tells libcurl to leave that header out, so no request
            // with a body waits for a 100 Continue answer.
            headers = curl_slist_append(headers, "Expect:");
            const std::string url = base_ + request.target;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            // Setting post fields below would make the request a POST; this keeps the recorded
            // method word, such as PUT.
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            // A POST or PUT with an empty body still takes this branch, so that it is sent with a
            // length of zero.
            if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
                // libcurl does not copy these bytes; the recorded request outlives the transfer.
                // The explicit size lets a body contain zero bytes.
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
            }
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Replay::collect);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &last);
            const CURLcode done = curl_easy_perform(curl);
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            // The list has to live until the transfer ends, and is freed before the test below so
            // that the early return does not leak it.
            curl_slist_free_all(headers);
            // libcurl counts an HTTP error answer as a completed transfer, so the status is tested
            // too: 204 goes on, 404 ends the replay.
            if (done != CURLE_OK || status >= 300) return false;
        }
        return true;
    }

private:
    // libcurl may deliver one answer in several pieces, hence the append. Returning anything but
    // the full byte count would abort the transfer.
    static size_t collect(char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    }

    std::string base_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle_;
};

// The names of a listing read with libxml2's reader, each unescaped after its 35th byte.
size_t anchorTitles(const std::string& listing) {
    xmlTextReaderPtr reader = xmlReaderForMemory(listing.data(), static_cast<int>(listing.size()), nullptr, nullptr, 0);
    if (!reader) return 0;
    size_t titles = 0;
    bool inName = false;
    bool first = true;
    while (xmlTextReaderRead(reader) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        const auto* local = xmlTextReaderConstLocalName(reader);
        // Remembers whether the latest start tag was Name. End tags do not reset it, but
        // whitespace between elements is reported as another node type than text and so is not
        // counted.
        if (type == XML_READER_TYPE_ELEMENT) inName = local && std::string(reinterpret_cast<const char*>(local)) == "Name";
        if (type == XML_READER_TYPE_TEXT && inName) {
            if (first) {  // the listing's own name
                first = false;
                continue;
            }
            const std::string name(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
            int length = 0;
            // Both uses of the minimum keep the start within the name: 60 bytes leave 25 to
            // unescape, while a name of 20 starts at its own end and yields an empty string.
            char* title = curl_easy_unescape(nullptr, name.c_str() + std::min<size_t>(35, name.size()),
                                             static_cast<int>(name.size() - std::min<size_t>(35, name.size())), &length);
            titles += title && length >= 0 ? 1 : 0;
            // The string was allocated by libcurl and has to go back to it; a null is accepted.
            curl_free(title);
        }
    }
    xmlFreeTextReader(reader);
    return titles;
}

// Removes a binder of alice's from the emulator's store (untimed set-up).
void removeBinder(qvbench::FacadeSession& facade, const std::string& binder) {
    auto& store = facade.server().store();
    const auto root = qvserver::WirePaths::myRootOf(store, facade.server().config().companies.front().id, "alice");
    const auto memoArea = store.child(root.id, ".MEMO.");
    if (!memoArea) return;
    if (const auto folder = store.child(memoArea->id, binder)) store.remove(folder->id);
}

// The index in the first line makes each text different, which matters because the memo's name is
// derived from the marker and the text. Filler is added until the size is reached, then cut to
// exactly 2,048 bytes.
std::string memoText(int index) {
    std::string text = "Memo " + std::to_string(index) + " of the benchmark\n";
    while (text.size() < kMemoBytes) text += "a line of the memo's body, ";
    return text.substr(0, kMemoBytes);
}


}  // namespace

// A first, untimed run of the client records its requests; the rounds then time the client against
// a replay of that recording. Both sides must end with 500 titles.
void BM_BinderMemoSaveAndListAgainstCurl(benchmark::State& state) {
    qvbench::FacadeSession& facade = qvbench::facadeSession();
    facade.makeCurrent();
    if (!facade.signedIn) {
        state.SkipWithError("no session");
        return;
    }
    const std::string binder = "Bench";
    // Taken once for the whole benchmark, so saves, listings and the recorded targets keep naming
    // the same folder even if the month changes meanwhile.
    const std::string month = qv::Path::partialCurrentMouthPathFromDate();
    const std::string marker = qv::BinderMemoFile::newMarker("BENCH-UUID");
    std::vector<std::string> texts;
    for (int index = 0; index < kMemos; ++index) texts.push_back(memoText(index));
    // Shared by the lambdas below; the latest reason for a failure ends up in the skip message.
    std::string failure;
    const auto save = [&](const std::string& text) {
        const std::string name = qv::BinderMemoFile::nameFor(marker, text);
        const std::string path = qv::BinderMemoFile::escapedPath(qv::BinderMemoFile::memoPath(binder, month, name));
        // The path goes in escaped, the name as it is. Any result other than 1 counts as a failed
        // save.
        const int64_t saved = qv::StorageServiceLogic::uploadFileNewMemoApi(
            {qv::BinderMemoFile::body(text), path, path, 2, name, true, std::nullopt, std::nullopt});
        if (saved != 1) failure = "a save ended in " + std::to_string(saved);
        return saved == 1;
    };
    const auto listTitles = [&] {
        qv::FileInfoList listed;
        const std::string folder = qv::BinderMemoFile::escapedPath(
            std::string(qv::BinderMemoFile::kMemoAreaFolder) + "/" + binder + "/" + month);
        if (qv::StorageServiceLogic::getFolderInfo(folder, listed, true, nullptr) != 1) {
            failure = "the listing failed";
            return false;
        }
        size_t titles = 0;
        for (const auto& memo : listed) {
            titles += qv::BinderOperations::memoTitleFromName(qv::fileInformation::textOf(memo->displayName)).empty() ? 0 : 1;
        }
        // Too many titles fail as well as too few, so the binder has to be empty before the saves
        // begin.
        if (titles != texts.size()) failure = std::to_string(titles) + " titles listed";
        return titles == texts.size();
    };
    const auto client = [&] {
        // The first failed save ends the round, and no listing is attempted.
        for (const auto& text : texts) {
            if (!save(text)) return false;
        }
        return listTitles();
    };
    // The client's requests of a first run, replayed by the anchor; gathered in parts, since the
    // emulator keeps the latest 1,000.
    removeBinder(facade, binder);
    std::vector<qvserver::RecordedRequest> requests;
    // Takes the requests recorded since the last call and empties the recorder, so that no request
    // is gathered twice and the next part starts from nothing.
    const auto gather = [&](size_t count) {
        const auto part = facade.awaitRecordedRequests(count);
        requests.insert(requests.end(), part.begin(), part.end());
        facade.server().recorder().clear();
    };
    // Drops whatever was recorded before, so that the first part holds only the requests of these
    // saves.
    facade.server().recorder().clear();
    bool recordedRun = true;
    for (size_t index = 0; index < texts.size() && recordedRun; ++index) {
        recordedRun = save(texts[index]);
        // Two requests per save make 200 for each hundred. It fires at index 99, 199 and so on to
        // 499, five times, for 1,000 requests in all.
        if ((index + 1) % 100 == 0) gather(200);
    }
    // The listing runs only if every save succeeded, and it comes last, so that its answer is the
    // one the replay hands back.
    if (!recordedRun || !listTitles()) {
        state.SkipWithError(("the client's saves failed: " + failure).c_str());
        return;
    }
    // The listing's single request completes the 1,001.
    gather(1);
    Replay replay(facade.hub->storageConfig->connectUrl.get());
    const auto anchor = [&] {
        std::string listing;
        // An incomplete recording would give the anchor less work than the client, so the count is
        // checked before anything is sent.
        if (requests.size() != 2 * kMemos + 1 || !replay.run(requests, listing)) {
            size_t posts = 0;
            // The number of POSTs, 500 in a full recording, and the last request's target show
            // which part of the recording is wrong.
            for (const auto& request : requests) posts += request.method == "POST" ? 1 : 0;
            failure = "the replay of " + std::to_string(requests.size()) + " requests (" + std::to_string(posts) +
                      " POSTs, the last " + (requests.empty() ? "" : requests.back().method + " " + requests.back().target) +
                      ") failed";
            return false;
        }
        const size_t titles = anchorTitles(listing);
        if (titles != static_cast<size_t>(kMemos)) failure = "the anchor read " + std::to_string(titles) + " titles";
        return titles == static_cast<size_t>(kMemos);
    };
    qvbench::RoundFigures figures;
    // Each side starts without the binder, so neither finds the memos the other one saved.
    const auto prepare = [&] { removeBinder(facade, binder); };
    const bool done = qvbench::timeBothAfter(state, prepare, client, prepare, anchor, figures);
    qvbench::reportOrSkip(state, done, ("a side failed: " + failure).c_str(),
                          "binder: 500 memos saved and listed / curl", "curl", figures, 1.5);
}
BENCHMARK(BM_BinderMemoSaveAndListAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Times a recursive delete against its own recorded requests. The listings are 1 for the binder, 2
// for the years and 24 for the months; the DELETEs are 240 memos, 24 months, 2 years and the
// binder itself.
void BM_BinderDeleteWalkAgainstCurl(benchmark::State& state) {
    qvbench::FacadeSession& facade = qvbench::facadeSession();
    facade.makeCurrent();
    if (!facade.signedIn) {
        state.SkipWithError("no session");
        return;
    }
    const std::string binder = "Walk";
    auto& store = facade.server().store();
    // Builds the whole tree through the store, without requests, after removing what an earlier
    // round may have left. The replay relies on every fill producing the same names, since its
    // DELETE targets were recorded once; hence the fixed marker and numbered texts.
    const auto fill = [&] {
        removeBinder(facade, binder);
        const auto root = qvserver::WirePaths::myRootOf(store, facade.server().config().companies.front().id, "alice");
        qvserver::StoredObject meta;
        meta.owner = meta.author = "alice";
        const auto area = store.makeFolder(root.id, ".MEMO.", meta);
        const auto top = store.makeFolder(area.id, binder, meta);
        for (const char* year : {"2025", "2026"}) {
            const auto yearFolder = store.makeFolder(top.id, year, meta);
            for (int month = 1; month <= 12; ++month) {
                char name[8];
                // Pads to two digits, so January is 01 and December 12.
                std::snprintf(name, sizeof name, "%02d", month);
                const auto monthFolder = store.makeFolder(yearFolder.id, name, meta);
                for (int memo = 0; memo < 10; ++memo) {
                    // The ten staging names, walk-0 to walk-9, are reused for every month, so each
                    // file is written anew just before it is put into the store.
                    const auto source = store.stagingDir() / ("walk-" + std::to_string(memo));
                    std::FILE* out = std::fopen(source.c_str(), "wb");
                    if (out) {
                        std::fputs("memo\r\n", out);
                        std::fclose(out);
                    }
                    (void)store.putFile(monthFolder.id, qv::BinderMemoFile::nameFor(
                                                            "mem0123456789ABCDEF0123456789ABCDEF", "memo " + std::to_string(memo)),
                                        source, meta);
                }
            }
        }
    };
    const auto client = [&] {
        // A result of 1 is not enough: the binder must also be gone from the store. The memo area
        // is used without a test, so fill has to have run before.
        return qv::BinderOperations::deleteBinders("/FOLDER/.MEMO./" + binder, qv::BinderOperations::kBinderDepth) == 1 &&
               !store.child(store.child(qvserver::WirePaths::myRootOf(store, facade.server().config().companies.front().id,
                                                                        "alice").id, ".MEMO.")->id, binder);
    };
    fill();
    // Cleared between the fill and the walk, so that the recording holds the walk's requests
    // alone.
    facade.server().recorder().clear();
    if (!client()) {
        state.SkipWithError("the client's walk failed");
        return;
    }
    const auto requests = facade.awaitRecordedRequests(27 + 267);
    Replay replay(facade.hub->storageConfig->connectUrl.get());
    const auto anchor = [&] {
        std::string last;
        // With fewer or more than 294 requests the anchor would not match the client's walk, so
        // nothing is sent and the round fails.
        return requests.size() == 27 + 267 && replay.run(requests, last);
    };
    qvbench::RoundFigures figures;
    // Both sides delete the tree they work on, so it is filled again before each of them.
    const bool done = qvbench::timeBothAfter(state, fill, client, fill, anchor, figures);
    qvbench::reportOrSkip(state, done, "a side failed",
                          "binder delete walk 2 x 12 x 10 / curl", "curl", figures, 1.3);
}
BENCHMARK(BM_BinderDeleteWalkAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
