// The storage client's goals, each beside its anchor in the same run:
//   - a 256 MiB upload and download through the client (1 MiB pieces, as configured), beside
//     libcurl moving the same bytes with the same requests' shape against the same emulator;
//     the process's peak memory above idle during the client's transfers is printed too;
//   - 10,000 files of 4 KiB queued in the batch queue and replayed by the worker, beside a
//     libcurl loop sending the same status query and upload for each file;
//   - a listing answer of 10,000 entries turned into records, beside libxml2 parsing it alone.
#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/DownloadOperation.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/ListingAnswers.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/security/Digest.h"
#include "server/Server.h"
#include "server/ServerConfig.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libxml/parser.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using qv::ResultCode;

constexpr int64_t kMiB = 1024 * 1024;
constexpr int64_t kLargeBytes = 256 * kMiB;
constexpr int kSmallFiles = 10000;
constexpr int64_t kSmallBytes = 4096;
constexpr int kListingEntries = 10000;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

pf::Bytes pattern(size_t size, uint32_t seed) {
    pf::Bytes bytes(size);
    for (auto& byte : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        byte = static_cast<uint8_t>(seed);
    }
    return bytes;
}

void writePatternFile(const std::string& path, int64_t bytes) {
    const pf::Bytes block = pattern(static_cast<size_t>(kMiB), 2463534242U);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int64_t written = 0; written < bytes; written += kMiB) {
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(std::min(kMiB, bytes - written)));
    }
}

int64_t statusKilobytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::strtoll(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::size_t toFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, 1, size * count, static_cast<std::FILE*>(file));
}

// The anchor: one libcurl handle (its connection kept), the account's headers.
class CurlClient {
public:
    explicit CurlClient(const std::vector<std::string>& headers) : handle_(curl_easy_init(), curl_easy_cleanup) {
        for (const auto& header : headers) headers_ = curl_slist_append(headers_, header.c_str());
        curl_easy_setopt(handle_.get(), CURLOPT_NOSIGNAL, 1L);
    }
    ~CurlClient() { curl_slist_free_all(headers_); }
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    long get(const std::string& url, std::string& body) {
        reset(url, headers_);
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &body);
        return perform();
    }
    long getToFile(const std::string& url, const std::string& path) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        reset(url, headers_);
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, toFile);
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, file);
        const long status = perform();
        std::fclose(file);
        return status;
    }
    long send(const std::string& url, const std::string& method, const uint8_t* data, size_t length,
              const std::string& range) {
        curl_slist* headers = nullptr;
        for (curl_slist* item = headers_; item; item = item->next) headers = curl_slist_append(headers, item->data);
        if (!range.empty()) headers = curl_slist_append(headers, ("x-xqs-file-write-range: " + range).c_str());
        headers = curl_slist_append(headers, "Expect:");
        reset(url, headers);
        std::string body;
        curl_easy_setopt(handle_.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(handle_.get(), CURLOPT_POSTFIELDS, data);
        curl_easy_setopt(handle_.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &body);
        const long status = perform();
        curl_slist_free_all(headers);
        return status;
    }

private:
    void reset(const std::string& url, curl_slist* headers) {
        curl_easy_reset(handle_.get());
        curl_easy_setopt(handle_.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle_.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, headers);
    }
    long perform() {
        long status = 0;
        if (curl_easy_perform(handle_.get()) != CURLE_OK) return 0;
        curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle_;
    curl_slist* headers_ = nullptr;
};

// The demo emulator in process, and the client signed in to it as alice.
class Session {
public:
    Session() : server_(qvserver::ServerConfig::demo(), quietOptions()) {
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        const int port = server_.start();
        if (port == 0) std::abort();
        auto& defaults = pf::UserDefaults::standard();
        for (const auto key : {qv::StorageServiceConfig::kServerIPKey, qv::StorageServiceConfig::kLoginServerIPKey}) {
            defaults.setString("127.0.0.1", std::string(key));
        }
        for (const auto key : {qv::StorageServiceConfig::kServerPortKey, qv::StorageServiceConfig::kLoginServerPortKey}) {
            defaults.setString(std::to_string(port), std::string(key));
        }
        config = std::make_shared<qv::StorageServiceConfig>();
        config->applyServerSettings();
        config->maxDownloadSize = qv::StorageServiceConfig::kPieceBytes;
        config->maxUploadSize = qv::StorageServiceConfig::kPieceBytes;
        adaptor = std::make_shared<qv::RestStorageServiceAdaptor>(config);
        pf::Value::Dictionary information;
        const auto options = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{
            {"companyCode", "demo"}, {"userName", "alice"}, {"userPass", "alice123"}, {"deviceID", "dc03BENCH"}});
        const auto signedIn = adaptor->login("", information, options);
        if (signedIn != ResultCode::kSuccess) {
            std::fprintf(stderr, "sign-in to the emulator failed: result %lld\n", static_cast<long long>(signedIn));
            std::abort();
        }
        base = config->connectUrl.get();
        headers = {"Authorization: " + adaptor->getHTTPAuthorization(), "X-Device-Id: dc03BENCH"};
    }

    std::string tmp() const { return pf::Sandbox::documents() + "/tmp"; }

    pf::TemporarySandbox sandbox;
    qvserver::Server server_;
    std::shared_ptr<qv::StorageServiceConfig> config;
    std::shared_ptr<qv::RestStorageServiceAdaptor> adaptor;
    std::string base;
    std::vector<std::string> headers;

private:
    static qvserver::ServerOptions quietOptions() {
        qvserver::ServerOptions options;
        options.log = [](const std::string&) {};
        return options;
    }
};

// Destroyed at exit, so that the sandbox and the emulator's data folder (gigabytes after the
// large transfers) are removed.
Session& session() {
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    static Session instance;
    (void)curlReady;
    return instance;
}

// Sends a file the way the client's protocol asks: status query, then 1 MiB pieces, each one
// handed over by `pieceAt(offset, length)`.
using PieceSource = std::function<const uint8_t*(int64_t at, int64_t length)>;

bool curlUpload(CurlClient& curl, const std::string& url, const std::string& md5, int64_t size,
                const PieceSource& pieceAt) {
    std::string status;
    if (curl.get(url + "?md5=" + md5, status) != 200) return false;
    for (int64_t at = 0; at < size || (size == 0 && at == 0); at += kMiB) {
        const int64_t length = std::min(kMiB, size - at);
        const std::string range = size == 0 ? "" : std::to_string(at) + "-" + std::to_string(at + length - 1);
        const uint8_t* piece = pieceAt(at, length);
        if (!piece) return false;
        const long answer = curl.send(url + "?md5=" + md5 + "&size=" + std::to_string(size), "POST", piece,
                                      static_cast<size_t>(length), range);
        if (answer != 200) return false;
        if (size == 0) break;
    }
    return true;
}

bool curlUpload(CurlClient& curl, const std::string& url, const std::string& md5, const pf::Bytes& content) {
    return curlUpload(curl, url, md5, static_cast<int64_t>(content.size()),
                      [&](int64_t at, int64_t) { return content.data() + at; });
}

// The same transfer as the client's: each piece read from the file just before it is sent.
bool curlUploadFile(CurlClient& curl, const std::string& url, const std::string& md5, const std::string& path) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return false;
    std::fseek(file.get(), 0, SEEK_END);
    const int64_t size = std::ftell(file.get());
    pf::Bytes buffer(static_cast<size_t>(kMiB));
    return curlUpload(curl, url, md5, size, [&](int64_t at, int64_t length) -> const uint8_t* {
        if (std::fseek(file.get(), at, SEEK_SET) != 0) return nullptr;
        const auto wanted = static_cast<size_t>(length);
        return std::fread(buffer.data(), 1, wanted, file.get()) == wanted ? buffer.data() : nullptr;
    });
}

void BM_UploadAndDownload256MiBAgainstCurl(benchmark::State& state) {
    Session& s = session();
    const std::string source = s.tmp() + "/large.src";
    pf::FileUtil::createDirectories(s.tmp());
    writePatternFile(source, kLargeBytes);
    CurlClient curl(s.headers);
    qv::HistoryBuffer history;
    double clientUp = 0, curlUp = 0, clientDown = 0, curlDown = 0;
    double peakAboveIdleMiB = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const std::string name = "/FILE/big" + std::to_string(round) + ".bin";
        const std::string moved = s.tmp() + "/do_not_delete_moved/big.bin";
        pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(moved));
        pf::FileUtil::copy(source, moved);

        const int64_t idle = statusKilobytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        int64_t upResult = 0;
        int64_t downResult = 0;
        // Off the main thread, as the application runs transfers (the batch worker, the
        // command queue): the main thread's wait would turn its run loop.
        std::thread([&] {
            auto start = Clock::now();
            auto up = qv::CommandFactory::makePutCommand(moved, name, nullptr);
            up->applicationType = "file";
            up->postOrPut = 1;
            qv::UploadOperation::putByFile(*s.adaptor, *up);
            upResult = up->commandRes;
            clientUp += secondsSince(start);

            start = Clock::now();
            auto down = qv::CommandFactory::makeGetCommand(s.tmp() + "/down.bin", name, nullptr);
            down->applicationType = "file";
            const qv::DownloadOperation::Context context{*s.adaptor, history, {}};
            downResult = qv::DownloadOperation::getToFile(context, *down);
            clientDown += secondsSince(start);
        }).join();
        if (upResult != ResultCode::kSuccess) state.SkipWithError("client upload");
        if (downResult != ResultCode::kSuccess) {
            std::fprintf(stderr, "client download: result %lld\n", static_cast<long long>(downResult));
            state.SkipWithError("client download");
        }
        peakAboveIdleMiB = std::max(peakAboveIdleMiB, static_cast<double>(statusKilobytes("VmHWM") - idle) / 1024.0);

        auto start = Clock::now();
        // The protocol names the whole file's digest in every request: curl's side computes it too.
        const std::string md5 = pf::Digest::md5HexOfFile(source).value_or("");
        if (!curlUploadFile(curl, s.base + "/FILE/curl" + std::to_string(round) + ".bin", md5, source)) {
            state.SkipWithError("curl upload");
        }
        curlUp += secondsSince(start);
        start = Clock::now();
        if (curl.getToFile(s.base + name, s.tmp() + "/curl-down.bin") != 200) state.SkipWithError("curl download");
        curlDown += secondsSince(start);
    }
    const double megabytes = static_cast<double>(kLargeBytes) / 1e6 * round;
    state.counters["client_up_MBps"] = megabytes / clientUp;
    state.counters["curl_up_MBps"] = megabytes / curlUp;
    state.counters["up_ratio"] = curlUp / clientUp;
    state.counters["client_down_MBps"] = megabytes / clientDown;
    state.counters["curl_down_MBps"] = megabytes / curlDown;
    state.counters["down_ratio"] = curlDown / clientDown;
    state.counters["peak_above_idle_MiB"] = peakAboveIdleMiB;
    std::fprintf(stderr,
                 "256 MiB upload: client %.0f MB/s, curl %.0f MB/s, ratio %.2f (goal >= 0.9)\n"
                 "256 MiB download: client %.0f MB/s, curl %.0f MB/s, ratio %.2f (goal >= 0.9)\n"
                 "peak memory above idle during the client's transfers: %.1f MiB (whole process, emulator "
                 "included; goal < 32)\n",
                 megabytes / clientUp, megabytes / curlUp, curlUp / clientUp, megabytes / clientDown,
                 megabytes / curlDown, curlDown / clientDown, peakAboveIdleMiB);
}
BENCHMARK(BM_UploadAndDownload256MiBAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_BatchQueueOf10000SmallFilesAgainstCurlLoop(benchmark::State& state) {
    Session& s = session();
    CurlClient curl(s.headers);
    double queueSeconds = 0;
    double curlSeconds = 0;
    double enqueueSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const std::string folder = "/FILE/small" + std::to_string(round) + "/";
        std::vector<std::string> sources;
        for (int i = 0; i < kSmallFiles; ++i) {
            const std::string path = s.tmp() + "/src/" + std::to_string(i) + ".bin";
            pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path));
            pf::FileUtil::writeAtomically(path, pattern(static_cast<size_t>(kSmallBytes), static_cast<uint32_t>(i + 1)));
            sources.push_back(path);
        }

        auto history = std::make_shared<qv::HistoryBuffer>();
        auto start = Clock::now();
        {
            qv::BatchQueue queue(history);
            for (int i = 0; i < kSmallFiles; ++i) {
                auto command = qv::CommandFactory::makePutCommand("", folder + std::to_string(i) + ".bin", nullptr);
                command->applicationType = "file";
                command->postOrPut = 1;
                command->inputParameter->displayName = std::to_string(i) + ".bin";
                if (!queue.addCommandMovingFile(*command, sources[static_cast<size_t>(i)])) state.SkipWithError("queue");
            }
            enqueueSeconds += secondsSince(start);
            qv::BatchThread::Service service;
            std::atomic<int> failures{0};
            service.doCommand = [&](const std::shared_ptr<qv::CloudServiceCommand>& command) {
                qv::UploadOperation::putByFile(*s.adaptor, *command);
                if (command->commandRes != ResultCode::kSuccess) ++failures;
            };
            // The worker's one-second pause between commands is pacing, not work: left out here.
            service.wait = [](double, std::stop_token) { return true; };
            qv::BatchThread worker(queue, service);
            worker.runBatch();
            while (worker.batchFlag()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            queue.flush();
            if (failures > 0 || queue.getBatchCount() != 0) state.SkipWithError("replay");
        }
        queueSeconds += secondsSince(start);

        const std::string curlFolder = s.base + "/FILE/curlsmall" + std::to_string(round) + "/";
        start = Clock::now();
        for (int i = 0; i < kSmallFiles; ++i) {
            const pf::Bytes content = pattern(static_cast<size_t>(kSmallBytes), static_cast<uint32_t>(i + 1));
            const std::string md5 = pf::Digest::md5Hex(content);
            if (!curlUpload(curl, curlFolder + std::to_string(i) + ".bin", md5, content)) {
                state.SkipWithError("curl loop");
                break;
            }
        }
        curlSeconds += secondsSince(start);
    }
    const double files = static_cast<double>(kSmallFiles) * round;
    state.counters["queue_files_per_s"] = files / queueSeconds;
    state.counters["curl_files_per_s"] = files / curlSeconds;
    state.counters["ratio"] = curlSeconds / queueSeconds;
    std::fprintf(stderr,
                 "10,000 files of 4 KiB: queued and replayed %.0f files/s (of which queueing %.1f s), curl loop %.0f "
                 "files/s, ratio %.2f (goal >= 0.5)\n",
                 files / queueSeconds, enqueueSeconds / round, files / curlSeconds, curlSeconds / queueSeconds);
}
BENCHMARK(BM_BatchQueueOf10000SmallFilesAgainstCurlLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

std::string listingAnswer() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult xmlns=\"" +
                      std::string(qv::StorageServiceConfig::kDefaultServerNamespace) + "\"><Name>FOLDER</Name>";
    for (int i = 0; i < kListingEntries; ++i) {
        const std::string name = "document-" + std::to_string(i) + ".pdf";
        xml += "<Contents><Name>" + name + "</Name><resourcename>/FILE/0000000000000" + std::to_string(10000 + i) +
               "abcdef/" + name + "</resourcename><Type>file</Type><Size>" + std::to_string(1000 + i) +
               "</Size><LastModified>Mon, 14 Dec 2026 10:00:00 GMT</LastModified><isEmpty>0</isEmpty>"
               "<isowner>1</isowner><editpermission>1</editpermission><timestamp>1765706400000</timestamp>"
               "<fullpath>/Docs/" + name + "</fullpath><author>alice</author><authorname>Alice Adams</authorname>"
               "<owner>alice</owner><ownername>Alice Adams</ownername><creationdate>2026-12-14</creationdate>"
               "</Contents>";
    }
    return xml + "</ListBucketResult>";
}

void BM_Listing10000EntriesAgainstLibxml2(benchmark::State& state) {
    const std::string answer = listingAnswer();
    const std::string ns(qv::StorageServiceConfig::kDefaultServerNamespace);
    double clientSeconds = 0;
    double libxmlSeconds = 0;
    {
        // One untimed round of each, so that neither pays for growing the heap.
        qv::FileInfoList records;
        std::optional<pf::Error> error;
        (void)qv::ListingAnswers::readListing(answer, "/FOLDER/Docs", ns, false, records, error);
        xmlFreeDoc(xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr, XML_PARSE_NONET));
    }
    for (auto _ : state) {
        // The anchor first, so that it never pays for the heap the records leave behind.
        auto start = Clock::now();
        xmlDocPtr doc = xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr, XML_PARSE_NONET);
        if (!doc) state.SkipWithError("libxml2");
        xmlFreeDoc(doc);
        libxmlSeconds += secondsSince(start);

        start = Clock::now();
        qv::FileInfoList records;
        std::optional<pf::Error> error;
        if (qv::ListingAnswers::readListing(answer, "/FOLDER/Docs", ns, false, records, error) != ResultCode::kSuccess ||
            records.size() != static_cast<size_t>(kListingEntries)) {
            state.SkipWithError("listing");
        }
        clientSeconds += secondsSince(start);
        state.PauseTiming();
        records.clear();
        state.ResumeTiming();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["client_ms"] = clientSeconds / rounds * 1e3;
    state.counters["libxml2_ms"] = libxmlSeconds / rounds * 1e3;
    state.counters["ratio"] = clientSeconds / libxmlSeconds;
    std::fprintf(stderr, "listing of 10,000 entries: client %.1f ms, libxml2 alone %.1f ms, ratio %.2f (goal <= 1.5)\n",
                 clientSeconds / rounds * 1e3, libxmlSeconds / rounds * 1e3, clientSeconds / libxmlSeconds);
}
BENCHMARK(BM_Listing10000EntriesAgainstLibxml2)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
