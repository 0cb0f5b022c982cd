// Opening files, each beside its anchor in the same run:
//   - a memo of 100,000 UTF-16 units in Shift_JIS decoded and measured by the memo step
//     (MemoOpeningText), beside ICU's converter alone turning the same bytes into UTF-16;
//     goal: at most 1.5 times the converter's time;
//   - openFile: on a PDF with the page viewer on, from the call until the page viewer is
//     pushed and has made its first page's thumbnail and low-quality copy (the page fetched
//     from the emulator each time: the download history and the page files emptied first,
//     untimed), beside libcurl fetching the same page image with the same headers from the
//     same emulator, decoding it, making the same thumbnail and low-quality encodes and writing
//     the same three files; goal: at most 1.3 times the anchor's time, the median of ten
//     alternating rounds.
#include "bench/Elapsed.h"
#include "bench/QuietServer.h"
#include "bench/RoundFigures.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "app/RoomConnections.h"
#include "common/GeometryHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/time/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "server/DemoData.h"
#include "server/Server.h"
#include "server/ServerConfig.h"
#include "server/WirePaths.h"
#include "storage/chat/MemoOpeningText.h"
#include "storage/facade/StorageServiceLogic.h"
#include "viewer/PdfImageViewController.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unicode/ucnv.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvbench::Clock;
using qvbench::secondsSince;

constexpr size_t kMemoUnits = 100'000;


int memoRounds() { return static_cast<int>(qvbench::workSize(15, 3)); }
int openRounds() { return static_cast<int>(qvbench::workSize(100, 5)); }

// 100,000 characters of Shift_JIS: kana, digits and line ends (CR LF), each one UTF-16 unit.
pf::Bytes shiftJisMemo() {
    pf::Bytes bytes;
    size_t units = 0;
    while (units < kMemoUnits) {
        if (units % 40 == 38) {
            bytes.push_back('\r');
            bytes.push_back('\n');
            units += 1;  // read as one LF
            continue;
        }
        if (units % 5 == 4) {
            bytes.push_back(static_cast<uint8_t>('0' + units % 10));
        } else {
            bytes.push_back(0x82);
            bytes.push_back(static_cast<uint8_t>(0xA0 + units % 80));  // hiragana
        }
        ++units;
    }
    return bytes;
}

// ICU alone: the bytes to UTF-16; the count of units made, or -1.
int64_t icuUnits(const pf::Bytes& bytes, std::vector<UChar>& target) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("Shift_JIS", &status);
    if (U_FAILURE(status)) return -1;
    const int32_t length = ucnv_toUChars(converter, target.data(), static_cast<int32_t>(target.size()),
                                         reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                                         &status);
    ucnv_close(converter);
    return U_FAILURE(status) ? -1 : length;
}

void BM_MemoStepAgainstIcu(benchmark::State& state) {
    const pf::Bytes memo = shiftJisMemo();
    std::vector<UChar> target(memo.size() + 16);
    const int64_t expectedUnits = icuUnits(memo, target);
    const auto reading = qv::MemoOpeningText::measure(memo);
    if (expectedUnits <= 0 || !reading.accepted || !reading.text || reading.text->empty()) {
        state.SkipWithError("the memo did not decode");
        return;
    }
    const auto icu = [&] {
        for (int i = 0; i < memoRounds(); ++i) {
            if (icuUnits(memo, target) != expectedUnits) return false;
        }
        return true;
    };
    const auto step = [&] {
        for (int i = 0; i < memoRounds(); ++i) {
            const auto read = qv::MemoOpeningText::measure(memo);
            if (!read.accepted || !read.text || read.text->size() != reading.text->size()) return false;
        }
        return true;
    };
    qvbench::RoundFigures figures;
    if (!qvbench::timeBoth(state, step, icu, figures)) {
        state.SkipWithError("the memo step refused the memo, or ICU's conversion failed");
        return;
    }
    const double rounds = static_cast<double>(memoRounds()) * static_cast<double>(figures.rounds());
    const double stepMs = figures.oursTotal() / rounds * 1e3;
    const double icuMs = figures.anchorTotal() / rounds * 1e3;
    state.counters["memo_step_ms"] = stepMs;
    state.counters["icu_ms"] = icuMs;
    state.counters["ratio"] = stepMs / icuMs;
    std::fprintf(stderr,
                 "memo step on %zu units of Shift_JIS (%zu bytes): %.3f ms; ICU's converter alone: %.3f ms; "
                 "ratio %.2f (goal <= 1.5)\n",
                 kMemoUnits, memo.size(), stepMs, icuMs, stepMs / icuMs);
    figures.printRow("memo step on 100,000 units of Shift_JIS / ICU's converter alone", qvbench::Goal::atMost(1.5));
}
BENCHMARK(BM_MemoStepAgainstIcu)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

std::size_t collectPage(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The client signed in against an emulator holding one PDF with page images, a window with a
// navigation controller, and the PDF's record as its folder would list it.
struct PdfSession {
    PdfSession() {
        server = qvbench::oneUserServer();
        const std::string port = std::to_string(qvbench::startForTheClient(*server));
        url = "http://127.0.0.1:" + port;
        putPdf();

        config = qv::AppConfig::create();
        config->useHttps = false;
        qv::commonAppDelegate::setConfig(config);
        settings = qv::Settings::create();
        qv::commonAppDelegate::setSettings(settings);
        qv::RoomConnections::install();
        hub = qv::CalendarDataManager::create();
        qv::commonAppDelegate::setCalDataManger(hub);
        qv::commonAppDelegate::setConfigDefine(hub->configDefine);
        qv::commonAppDelegate::setCloudSrv(hub->cloudSrv);
        hub->configDefine->companyCode.set("acme");
        hub->configDefine->userName.set("ann");
        hub->configDefine->userPass.set("secret1");
        signedIn = qv::StorageServiceLogic::commonLogin(false) == 1;
        hub->configDefine->enablePDFViewer = true;

        home = std::make_shared<pf::ViewController>();
        navigation = std::make_shared<pf::NavigationController>(home);
        window = std::make_shared<pf::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    ~PdfSession() {
        window.reset();
        qv::commonAppDelegate::setCalDataManger(nullptr);
        qv::commonAppDelegate::setCloudSrv(nullptr);
        qv::commonAppDelegate::setConfigDefine(nullptr);
        qv::commonAppDelegate::setSettings(nullptr);
        qv::commonAppDelegate::setConfig(nullptr);
        hub.reset();
        server.reset();
        pf::Reachability::clearForcedStatus();
    }

    void putPdf() {
        const auto root = qvserver::WirePaths::myRootOf(server->store(), "K100", "ann");
        qvserver::StoredObject meta;
        meta.owner = meta.author = meta.ownername = meta.authorname = "ann";
        const auto source = server->store().stagingDir() / "report.pdf";
        std::ofstream(source, std::ios::binary) << "%PDF-1.4\n% demo document\n%%EOF\n";
        auto stored = server->store().putFile(root.id, "Quarterly report.pdf", source, meta);
        const auto page = server->store().pagePath(stored.id, 1);
        std::filesystem::create_directories(page.parent_path());
        std::ofstream(page, std::ios::binary) << qvserver::DemoData::pagePicture(300, 424, 0x2060A0U + 0x203000U);
        stored.pageCount = 3;
        server->store().update(stored);
        pdfKey = "/FILE/" + stored.id + "/Quarterly report.pdf";
        // The version the listing names: the emulator refuses reads of another one.
        pdfTimestamp = std::to_string(stored.modifiedMs);
        pageTarget = "/PDF/FILE/" + stored.id + "/Quarterly%20report.pdf?pageno=1";
    }

    std::shared_ptr<qv::fileInformation> record() const {
        auto pdf = std::make_shared<qv::fileInformation>();
        pdf->uk = pdfKey;
        pdf->displayName = "Quarterly report.pdf";
        pdf->fullPath = "/Quarterly report.pdf";
        pdf->fileExt = 8;
        pdf->canEdit = 1;
        pdf->owner = "ann";
        pdf->timestamp = pdfTimestamp;
        return pdf;
    }

    // From the call until the page viewer is pushed; false when something else showed.
    bool openOnce() {
        hub->cloudSrv->historyBuffer().clearAllBuffer();
        qv::StorageServiceLogic::openFile(record(), nullptr, false, navigation);
        const bool pushed = std::dynamic_pointer_cast<qv::PdfImageViewController>(navigation->topViewController()) != nullptr;
        (void)navigation->popToRootViewControllerAnimated(false);
        return pushed;
    }

    // The page files the viewer made go, so that the next open fetches and derives its page
    // again. Untimed.
    static void forgetPages() {
        std::error_code error;
        for (const char* category : {"CacheFile", "pdf_image"}) {
            std::filesystem::remove_all(pf::FileUtil::join(qv::Path::temporaryDirectory(), category), error);
        }
    }
    // The first page's low-quality copy is below the temporary folder: the viewer's work of the
    // open is done.
    static bool lowQualityPageMade() {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(qv::Path::temporaryDirectory(), error)) {
            if (entry.path().filename().string().ends_with("_low.jpg")) return true;
        }
        return false;
    }
    // From the call until the page viewer is pushed and has made its first page's thumbnail and
    // low-quality copy; false when something else showed or the copy never came.
    bool openAndDeriveOnce() {
        hub->cloudSrv->historyBuffer().clearAllBuffer();
        qv::StorageServiceLogic::openFile(record(), nullptr, false, navigation);
        const bool pushed = std::dynamic_pointer_cast<qv::PdfImageViewController>(navigation->topViewController()) != nullptr;
        const bool derived = pushed && pf::RunLoop::main()->runUntil([] { return lowQualityPageMade(); }, 10,
                                                                    pf::RunLoop::VirtualTime::hold);
        (void)navigation->popToRootViewControllerAnimated(false);
        return derived;
    }

    pf::TemporarySandbox sandbox;
    std::unique_ptr<qvserver::Server> server;
    std::string url;
    std::string pdfKey;
    std::string pdfTimestamp;
    std::string pageTarget;
    std::shared_ptr<qv::AppConfig> config;
    std::shared_ptr<qv::Settings> settings;
    std::shared_ptr<qv::CalendarDataManager> hub;
    std::shared_ptr<pf::ViewController> home;
    std::shared_ptr<pf::NavigationController> navigation;
    std::shared_ptr<pf::Window> window;
    bool signedIn = false;
};

// The anchor: libcurl on one kept connection, the account's authorization and device headers.
class PageFetcher {
public:
    PageFetcher(const std::string& url, const std::string& authorization)
        : handle_(curl_easy_init(), curl_easy_cleanup), url_(url) {
        headers_ = curl_slist_append(headers_, ("Authorization: " + authorization).c_str());
        headers_ = curl_slist_append(headers_, "x-xqs-app-type: file");
        curl_easy_setopt(handle_.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, collectPage);
    }
    ~PageFetcher() { curl_slist_free_all(headers_); }
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // The page image's size, or 0 after a failure.
    size_t fetch() {
        std::string body;
        return fetch(body);
    }
    size_t fetch(std::string& body) {
        curl_easy_setopt(handle_.get(), CURLOPT_URL, url_.c_str());
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &body);
        long status = 0;
        if (curl_easy_perform(handle_.get()) != CURLE_OK) return 0;
        curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
        return status == 200 ? body.size() : 0;
    }

private:
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle_;
    curl_slist* headers_ = nullptr;
    std::string url_;
};

// The anchor's side of one open: the page image fetched and written, decoded, its thumbnail
// and low-quality copy made and written as the viewer's are (crash-safe).
bool fetchAndDerive(PageFetcher& curl, const std::string& folder) {
    std::string body;
    if (curl.fetch(body) == 0) return false;
    const pf::Bytes bytes(body.begin(), body.end());
    const pf::Image image = pf::Image::decode(bytes);
    const pf::Size size = image.size();
    if (size.height <= 0) return false;
    const pf::Bytes thumb = qv::resizeImage(image, {80 * size.width / size.height, 80}).pngData();
    const pf::Bytes low = qv::resizeImage(image, qv::aspectFitRectInRect(size, {0, 0, 375, 375}).size).jpegData(0.5);
    return pf::FileUtil::writeCrashSafe(folder + "/page_p1.jpg", bytes) &&
           pf::FileUtil::writeCrashSafe(folder + "/page_p1_thumb.png", thumb) &&
           pf::FileUtil::writeCrashSafe(folder + "/page_p1_low.jpg", low);
}

void BM_OpenPdfAgainstCurl(benchmark::State& state) {
    PdfSession session;
    if (!session.signedIn || !session.openOnce()) {
        state.SkipWithError("sign-in or opening the PDF against the emulator failed");
        return;
    }
    PageFetcher curl(session.url + session.pageTarget, session.hub->configDefine->authorization.get());
    // Outside the temporary folder, where the client's copies are looked for.
    const std::string anchorFolder = pf::FileUtil::join(pf::Sandbox::library(), "open-anchor");
    if (curl.fetch() == 0 || !pf::FileUtil::createDirectories(anchorFolder)) {
        state.SkipWithError("libcurl could not fetch the page image");
        return;
    }
    qvbench::RoundFigures figures;
    int round = 0;
    bool done = true;
    for (auto _ : state) {
        const bool clientFirst = ++round % 2 == 0;
        double times[2] = {0, 0};
        for (int side = 0; side < 2 && done; ++side) {
            if ((side == 0) == clientFirst) {
                double spent = 0;
                for (int i = 0; i < openRounds() && done; ++i) {
                    PdfSession::forgetPages();
                    const auto start = Clock::now();
                    done = session.openAndDeriveOnce();
                    spent += secondsSince(start);
                }
                times[0] = spent;
            } else {
                const auto start = Clock::now();
                for (int i = 0; i < openRounds() && done; ++i) done = fetchAndDerive(curl, anchorFolder);
                times[1] = secondsSince(start);
            }
        }
        // Per open, so that the row's times are one open's and one anchor step's.
        figures.add(times[0] / openRounds(), times[1] / openRounds());
    }
    std::error_code error;
    std::filesystem::remove_all(anchorFolder, error);
    if (!done || figures.rounds() == 0) {
        state.SkipWithError("the page viewer was not pushed, its page not derived, or libcurl's fetch failed");
        return;
    }
    const double rounds = static_cast<double>(state.iterations());
    const double openMs = figures.oursTotal() / rounds * 1e3;
    const double curlMs = figures.anchorTotal() / rounds * 1e3;
    state.counters["open_ms"] = openMs;
    state.counters["curl_ms"] = curlMs;
    std::fprintf(stderr,
                 "openFile on a PDF to the pushed page viewer with its first page derived: %.3f ms; libcurl fetching the page "
                 "image with the same decode, thumbnail, low-quality encode and writes: %.3f ms\n",
                 openMs, curlMs);
    figures.printRow("openFile: on a PDF, page derived / curl, decode, encodes, writes", qvbench::Goal::atMost(1.3));
}
BENCHMARK(BM_OpenPdfAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

}  // namespace
