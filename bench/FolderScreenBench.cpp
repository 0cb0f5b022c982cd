// The folder screen's goal, beside its anchor in the same run: a folder of 10,000 entries listed
// onto the screen (the facade's listing from the emulator, the rows appended, sorted by code 0
// and by code 4, the first page of cells laid out), beside the same work done with the anchor's
// libraries (goal: ≤ 2 × its time): curl fetching the same answer with the same request, libxml2's
// streaming parse keeping each entry's field texts, and the rows ordered the same way (by ICU
// sort keys of the lower-cased names, or by the dates read once per row). The emulator sends a
// copy of its own answer, taken once, so that its building of a listing of 10,000 (about 0.7 s,
// reading each entry's record from disk) stays out of both figures. The sort alone of the 10,000
// rows is printed per code.
#include "bench/CurlClient.h"
#include "bench/Elapsed.h"
#include "bench/ListingAnchor.h"
#include "bench/QuietServer.h"
#include "bench/RoundFigures.h"
#include "bench/WorkSize.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "app/RoomConnections.h"
#include "browser/ReservedFolderRows.h"
#include "browser/ShareViewController.h"
#include "common/QVTableView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Window.h"
#include "screens/QVNavigationController.h"
#include "server/FaultInjector.h"
#include "server/ObjectStore.h"
#include "server/Server.h"
#include "server/ServerConfig.h"
#include "server/WirePaths.h"
#include "storage/files/FileListSort.h"
#include "storage/facade/StorageServiceLogic.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvbench::Clock;
using qvbench::secondsSince;

constexpr const char* kFolderName = "Big";

// The demo emulator in process with a folder of `entries` files in alice's My Folder, the
// session hub signed in to it, and a file-area screen shown in a window.
class FolderScreenSession {
public:
    explicit FolderScreenSession(int64_t entries) : server_(qvserver::ServerConfig::demo(), qvbench::quietServerOptions()) {
        const int port = qvbench::startForTheClient(server_);
        url = "http://127.0.0.1:" + std::to_string(port) + "/FOLDER/" + kFolderName;
        qv::RoomConnections::install();
        qv::commonAppDelegate::setConfig(qv::AppConfig::create());
        qv::commonAppDelegate::setSettings(qv::Settings::create());
        hub = qv::CalendarDataManager::create();
        qv::commonAppDelegate::setCalDataManger(hub);
        qv::commonAppDelegate::setConfigDefine(hub->configDefine);
        hub->storageConfig->useHttps = false;
        hub->storageConfig->applyServerSettings();
        adaptor = std::make_shared<qv::RestStorageServiceAdaptor>(hub->storageConfig);
        hub->cloudSrv = std::make_shared<qv::QuorvaneCloudService>(adaptor);
        qv::commonAppDelegate::setCloudSrv(hub->cloudSrv);
        auto& record = *hub->configDefine;
        record.companyCode.set("demo");
        record.userName.set("alice");
        record.userPass.set("alice123");
        record.deviceID.set("dc03BENCH");
        ready = qv::StorageServiceLogic::commonLogin(false) == 1 && fillFolder(entries);

        screen = std::make_shared<qv::ShareViewController>();
        window = std::make_shared<pf::Window>();
        window->setRootViewController(qv::QVNavigationController::create(screen));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    ~FolderScreenSession() {
        qv::commonAppDelegate::setCloudSrv(nullptr);
        hub->cloudSrv.reset();
    }

    // The root list again, the rows of the last listing let go.
    void backToTheRoot() { screen->accessFolderList(std::make_shared<qv::fileInformation>()); }

    // Lists the big folder onto the screen from its root list; the rows shown after it.
    size_t listOntoTheScreen(int64_t sortCode) {
        hub->configDefine->sortType = sortCode;
        auto folder = qv::ReservedFolderRows::folderRow(std::string("/FOLDER/") + kFolderName, "");
        folder->displayName = kFolderName;
        screen->accessFolderList(folder);
        screen->tableView()->layoutIfNeeded();
        return screen->dataArray.size();
    }

    // From now on the emulator sends this answer to the folder's listings as it stands, so that
    // the figures are the client's and not the emulator's building of the answer.
    void answerListingsWith(const std::string& answer) {
        qvserver::FaultRule canned;
        canned.method = "GET";
        canned.pathPattern = std::string("/FOLDER/") + kFolderName;
        canned.status = 200;
        canned.body = answer;
        server_.faults().add(canned);
    }

    // The header lines the client's requests carry, for the anchor's curl.
    std::vector<std::string> curlHeaders() const {
        return {"Authorization: " + adaptor->getHTTPAuthorization(), "X-Device-Id: dc03BENCH"};
    }

    // The length of the pieces the client asks for.
    size_t pieceBytes() const { return static_cast<size_t>(hub->storageConfig->maxDownloadSize.load()); }

    // The listing's answer as the server sends it.
    std::string answer() const {
        std::string body;
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
        const std::string authorization = "Authorization: " + adaptor->getHTTPAuthorization();
        curl_slist* headers = curl_slist_append(nullptr, authorization.c_str());
        headers = curl_slist_append(headers, "X-Device-Id: dc03BENCH");
        curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, appendToText);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
        long status = 0;
        if (curl_easy_perform(handle.get()) == CURLE_OK) curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        return status == 200 ? body : std::string();
    }

    pf::TemporarySandbox sandbox;
    std::string url;
    std::shared_ptr<qv::CalendarDataManager> hub;
    std::shared_ptr<qv::RestStorageServiceAdaptor> adaptor;
    std::shared_ptr<qv::ShareViewController> screen;
    std::shared_ptr<pf::Window> window;
    bool ready = false;

private:
    static std::size_t appendToText(char* data, std::size_t size, std::size_t count, void* text) {
        static_cast<std::string*>(text)->append(data, size * count);
        return size * count;
    }
    // Files of distinct sizes and dates, named out of their date order.
    bool fillFolder(int64_t entries) {
        auto& store = server_.store();
        const auto root = qvserver::WirePaths::myRootOf(store, "K000001", "alice");
        qvserver::StoredObject meta;
        meta.owner = meta.author = "alice";
        meta.ownername = meta.authorname = "Alice";
        const auto folder = store.makeFolder(root.id, kFolderName, meta);
        for (int64_t index = 0; index < entries; ++index) {
            const auto staged = store.stagingDir() / ("bench-" + std::to_string(index));
            std::ofstream(staged, std::ios::binary) << std::string(static_cast<size_t>(1 + index % 97), 'x');
            meta.createdMs = meta.modifiedMs = 1'780'000'000'000 - ((index * 7919) % entries) * 60'000;
            (void)store.putFile(folder.id, "document-" + std::to_string(index) + ".pdf", staged, meta);
        }
        return true;
    }
    qvserver::Server server_;
};

// The anchor's side: the same answer fetched by curl with the client's request, its entries'
// field texts kept by libxml2's streaming parse, and the rows ordered by the code's keys.
class FolderAnchor {
public:
    FolderAnchor(const FolderScreenSession& session, size_t entries)
        : curl_(session.curlHeaders()), url_(session.url), pieceBytes_(session.pieceBytes()), entries_(entries),
          names_(pf::Locale::currentIdentifier(), false) {}

    bool list(int64_t sortCode) {
        // Piece after piece, as the client asks for a listing larger than one, until one comes short.
        std::string body;
        for (size_t start = 0;; start += pieceBytes_) {
            const size_t before = body.size();
            const long status = curl_.get(url_, body, std::to_string(start) + "-" + std::to_string(start + pieceBytes_ - 1));
            if (status != 200 && status != 206) return false;
            if (status == 200 || body.size() - before < pieceBytes_) break;
        }
        const auto texts = qvbench::ListingTexts::read(body, ns_);
        if (!texts || texts->entries() != entries_) return false;
        std::vector<size_t> order;
        if (sortCode == qv::FileListSort::kSortByName) {
            std::vector<std::string> keys;
            keys.reserve(entries_);
            for (const auto name : texts->column(qvbench::ListingField::name)) keys.push_back(names_.key(name, true));
            order = qvbench::stableOrder(keys);
        } else {
            std::vector<int64_t> dates;
            dates.reserve(entries_);
            for (const auto date : texts->column(qvbench::ListingField::lastModified)) {
                dates.push_back(qvbench::rfc1123Seconds(date).value_or(INT64_MIN));
            }
            order = qvbench::stableOrder(dates);
        }
        return order.size() == entries_;
    }

private:
    qvbench::CurlClient curl_;
    std::string url_;
    size_t pieceBytes_;
    size_t entries_;
    std::string ns_{qv::StorageServiceConfig::kDefaultServerNamespace};
    qvbench::IcuSortKeys names_;
};

void BM_FolderOf10000EntriesOntoTheScreenAgainstLibxml2(benchmark::State& state) {
    const int64_t entries = qvbench::workSize(10000, 200);
    static FolderScreenSession session(entries);
    const size_t expectedRows = static_cast<size_t>(entries) + 1;  // and the parent row
    const std::string answer = session.answer();
    session.answerListingsWith(answer);
    session.backToTheRoot();
    FolderAnchor folderAnchor(session, static_cast<size_t>(entries));
    bool succeeded = session.ready && !answer.empty() && folderAnchor.list(qv::FileListSort::kSortByName) &&
                     folderAnchor.list(qv::FileListSort::kSortByDate) && session.listOntoTheScreen(0) == expectedRows;
    double byName = 0, byDate = 0, anchorByName = 0, anchorByDate = 0;
    qvbench::RoundFigures byNameRounds, byDateRounds;
    int round = 0;
    for (auto _ : state) {
        // The anchor runs first in every other round, so that neither side always follows the other.
        const bool anchorFirst = ++round % 2 == 1;
        const auto timed = [&](int64_t code, bool anchorSide) {
            if (!anchorSide) session.backToTheRoot();
            const auto start = Clock::now();
            const bool done = anchorSide ? folderAnchor.list(code) : session.listOntoTheScreen(code) == expectedRows;
            const double seconds = secondsSince(start);
            succeeded = done && succeeded;
            return seconds;
        };
        double seconds[2][2] = {};  // [code by name, by date][client, anchor]
        for (const int64_t code : {qv::FileListSort::kSortByName, qv::FileListSort::kSortByDate}) {
            const int which = code == qv::FileListSort::kSortByName ? 0 : 1;
            seconds[which][anchorFirst ? 1 : 0] = timed(code, anchorFirst);
            seconds[which][anchorFirst ? 0 : 1] = timed(code, !anchorFirst);
        }
        byName += seconds[0][0];
        byDate += seconds[1][0];
        anchorByName += seconds[0][1];
        anchorByDate += seconds[1][1];
        byNameRounds.add(seconds[0][0], seconds[0][1]);
        byDateRounds.add(seconds[1][0], seconds[1][1]);
    }
    if (!succeeded) {
        state.SkipWithError("the folder was not listed onto the screen");
        return;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["by_name_ms"] = byName / rounds * 1e3;
    state.counters["by_date_ms"] = byDate / rounds * 1e3;
    state.counters["anchor_by_name_ms"] = anchorByName / rounds * 1e3;
    state.counters["anchor_by_date_ms"] = anchorByDate / rounds * 1e3;
    state.counters["ratio_by_name"] = byName / anchorByName;
    state.counters["ratio_by_date"] = byDate / anchorByDate;
    std::fprintf(stderr,
                 "a folder of %lld entries onto the screen: sorted by name %.1f ms, by date %.1f ms; curl, libxml2 "
                 "streaming parse keeping the field texts (%.1f MB) and the sort: by name %.1f ms, by date %.1f ms; "
                 "ratios %.2f and %.2f (goal <= 2)\n",
                 static_cast<long long>(entries), byName / rounds * 1e3, byDate / rounds * 1e3,
                 static_cast<double>(answer.size()) / 1e6, anchorByName / rounds * 1e3, anchorByDate / rounds * 1e3,
                 byName / anchorByName, byDate / anchorByDate);
    byNameRounds.printRow("folder screen of " + std::to_string(entries) + ", by name / curl, libxml2 SAX2 and ICU keys",
                          qvbench::Goal::atMost(2));
    byDateRounds.printRow("folder screen of " + std::to_string(entries) + ", by date / curl, libxml2 SAX2 and dates",
                          qvbench::Goal::atMost(2));

    // The sort alone, per code, over the rows the screen shows.
    const qv::FileInfoList rows = session.screen->dataArray;
    for (const int64_t code : {0, 1, 2, 3, 4, 5, 10, 11}) {
        qv::FileInfoList sorted = rows;
        const auto start = Clock::now();
        qv::FileListSort::sortRows(sorted, code);
        const double seconds = secondsSince(start);
        state.counters["sort_" + std::to_string(code) + "_ms"] = seconds * 1e3;
        std::fprintf(stderr, "  the sort alone by code %lld: %.1f ms\n", static_cast<long long>(code), seconds * 1e3);
    }
}
BENCHMARK(BM_FolderOf10000EntriesOntoTheScreenAgainstLibxml2)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

}  // namespace
