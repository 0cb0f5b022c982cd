// The storage client's goals, each beside its anchor in the same run:
//   - a 256 MiB upload and download through the client (1 MiB pieces, as configured), beside
//     libcurl moving the same bytes with the same requests' shape against the same emulator
//     (the download both as one GET and in the client's 1 MiB ranges, each its own row);
//     the process's peak memory above idle during the client's transfers is printed too;
//   - 10,000 files of 4 KiB queued in the batch queue and replayed by the worker, beside a
//     libcurl loop sending the same status query and upload for each file;
//   - a listing answer of 10,000 entries turned into records, beside libxml2's streaming parse
//     keeping each entry's field texts (the same bytes parsed, the same fields read).
#include "bench/CurlClient.h"
#include "bench/Elapsed.h"
#include "bench/QuietServer.h"
#include "bench/RoundFigures.h"
#include "bench/SideBySide.h"
#include "bench/ListingAnchor.h"
#include "bench/WorkSize.h"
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
#include <pthread.h>
#include <sys/resource.h>
#include <curl/curl.h>

#include <algorithm>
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

using qvbench::Clock;
using qvbench::secondsSince;
using qv::ResultCode;

constexpr int64_t kMiB = 1024 * 1024;
constexpr int64_t kSmallBytes = 4096;
constexpr int kListingEntries = 10000;

int64_t largeBytes() { return qvbench::workSize(256 * kMiB, 8 * kMiB); }
int smallFiles() { return static_cast<int>(qvbench::workSize(10000, 200)); }


bool sameContent(const std::string& one, const std::string& other) {
    std::ifstream first(one, std::ios::binary);
    std::ifstream second(other, std::ios::binary);
    std::vector<char> a(static_cast<size_t>(kMiB));
    std::vector<char> b(static_cast<size_t>(kMiB));
    while (first && second) {
        first.read(a.data(), static_cast<std::streamsize>(a.size()));
        second.read(b.data(), static_cast<std::streamsize>(b.size()));
        if (first.gcount() != second.gcount() || !std::equal(a.begin(), a.begin() + first.gcount(), b.begin())) {
            return false;
        }
    }
    return first.eof() && second.eof();
}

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

// The demo emulator in process, and the client signed in to it as alice.
class Session {
public:
    Session() : server_(qvserver::ServerConfig::demo(), qvbench::quietServerOptions()) {
        (void)qvbench::startForTheClient(server_);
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

bool curlUpload(qvbench::CurlClient& curl, const std::string& url, const std::string& md5, int64_t size,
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

bool curlUpload(qvbench::CurlClient& curl, const std::string& url, const std::string& md5, const pf::Bytes& content) {
    return curlUpload(curl, url, md5, static_cast<int64_t>(content.size()),
                      [&](int64_t at, int64_t) { return content.data() + at; });
}

// The same transfer as the client's: each piece read from the file just before it is sent.
bool curlUploadFile(qvbench::CurlClient& curl, const std::string& url, const std::string& md5, const std::string& path) {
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

// The first step of a run that failed; empty while all succeeded.
struct FirstFailure {
    std::string step;
    void note(bool succeeded, const char* name) {
        if (!succeeded && step.empty()) step = name;
    }
};

// Wall seconds, and the process's CPU seconds (every thread: the emulator's too, which serves
// both sides alike). The CPU figure barely moves with the machine's load, the wall one does.
struct Spent {
    double wall = 0;
    double cpu = 0;
    Spent& operator+=(const Spent& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Spent spentOn(const std::function<void()>& work) {
    const double cpu = processCpuSeconds();
    const auto start = Clock::now();
    work();
    return {secondsSince(start), processCpuSeconds() - cpu};
}

// Runs `work` off the main thread, as the application runs transfers (the batch worker, the
// command queue): the main thread's wait would turn its run loop. The process's peak memory
// above the idle figure during it lands in `peakAboveIdleMiB`.
Spent clientSpent(const char* name, const std::function<bool()>& work, FirstFailure& failure, double& peakAboveIdleMiB) {
    const int64_t idle = statusKilobytes("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
    bool succeeded = false;
    const Spent spent = spentOn([&] {
        std::thread([&] {
            ::pthread_setname_np(::pthread_self(), "client-transfer");  // a profile's name for the client's side
            succeeded = work();
        }).join();
    });
    failure.note(succeeded, name);
    peakAboveIdleMiB = std::max(peakAboveIdleMiB, static_cast<double>(statusKilobytes("VmHWM") - idle) / 1024.0);
    return spent;
}

Spent curlSpent(const char* name, const std::function<bool()>& work, FirstFailure& failure) {
    bool succeeded = false;
    const Spent spent = spentOn([&] { succeeded = work(); });
    failure.note(succeeded, name);
    return spent;
}

// Each round uploads the file through the client and through curl, then downloads the
// client's upload through both; the order of the two sides alternates from round to round,
// so that neither always meets a store, a cache or a heap the other just warmed or filled.
void BM_UploadAndDownload256MiBAgainstCurl(benchmark::State& state) {
    Session& s = session();
    const int64_t bytes = largeBytes();
    const std::string source = s.tmp() + "/large.src";
    pf::FileUtil::createDirectories(s.tmp());
    writePatternFile(source, bytes);
    qvbench::CurlClient curl(s.headers);
    qv::HistoryBuffer history;
    Spent clientUp, curlUp, clientDown, curlDown, curlPiecesDown;
    qvbench::RoundFigures upRounds, downRounds, downPiecesRounds;
    double peakAboveIdleMiB = 0;
    FirstFailure failure;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const std::string name = "/FILE/big" + std::to_string(round) + ".bin";
        // Each side sends a fresh copy of the file and removes it once sent, as the client does
        // with the copy its queue moved aside.
        const std::string moved = s.tmp() + "/do_not_delete_moved/big.bin";
        const std::string curlCopy = s.tmp() + "/curl-copy.bin";
        pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(moved));
        pf::FileUtil::copy(source, moved);
        pf::FileUtil::copy(source, curlCopy);
        const auto clientUpload = [&] {
            auto up = qv::CommandFactory::makePutCommand(moved, name, nullptr);
            up->applicationType = "file";
            up->postOrPut = 1;
            qv::UploadOperation::putByFile(*s.adaptor, *up);
            return up->commandRes == ResultCode::kSuccess;
        };
        const auto curlUpload = [&] {
            // The protocol names the whole file's digest in every request: curl's side computes it too.
            const std::string md5 = pf::Digest::md5HexOfFile(curlCopy).value_or("");
            return curlUploadFile(curl, s.base + "/FILE/curl" + std::to_string(round) + ".bin", md5, curlCopy) &&
                   pf::FileUtil::remove(curlCopy);
        };
        const auto clientDownload = [&] {
            auto down = qv::CommandFactory::makeGetCommand(s.tmp() + "/down.bin", name, nullptr);
            down->applicationType = "file";
            // As the application asks for a file: its size from the listing goes with the request.
            down->setInputOptionValue(std::to_string(bytes), "totalSize");
            const qv::DownloadOperation::Context context{*s.adaptor, history, {}};
            return qv::DownloadOperation::getToFile(context, *down) == ResultCode::kSuccess;
        };
        const auto curlDownload = [&] { return curl.getToFile(s.base + name, s.tmp() + "/curl-down.bin") == 200; };
        // The requests the client must make: the file in ranged pieces of the configured size.
        const auto curlPiecesDownload = [&] {
            return curl.getToFileInPieces(s.base + name, s.tmp() + "/curl-pieces.bin", bytes,
                                          static_cast<int64_t>(s.config->maxDownloadSize.load()));
        };
        const bool clientFirst = round % 2 == 1;
        Spent roundClientUp, roundCurlUp, roundClientDown, roundCurlDown, roundCurlPieces;
        if (clientFirst) roundClientUp = clientSpent("client upload", clientUpload, failure, peakAboveIdleMiB);
        roundCurlUp = curlSpent("curl upload", curlUpload, failure);
        if (!clientFirst) roundClientUp = clientSpent("client upload", clientUpload, failure, peakAboveIdleMiB);
        // The three downloads in an order that turns from round to round.
        for (int turn = 0; turn < 3; ++turn) {
            switch ((turn + round) % 3) {
                case 0: roundClientDown = clientSpent("client download", clientDownload, failure, peakAboveIdleMiB); break;
                case 1: roundCurlDown = curlSpent("curl download", curlDownload, failure); break;
                default: roundCurlPieces = curlSpent("curl download in pieces", curlPiecesDownload, failure); break;
            }
        }
        if (!failure.step.empty()) break;
        clientUp += roundClientUp;
        curlUp += roundCurlUp;
        clientDown += roundClientDown;
        curlDown += roundCurlDown;
        curlPiecesDown += roundCurlPieces;
        upRounds.add(roundClientUp.wall, roundCurlUp.wall);
        downRounds.add(roundClientDown.wall, roundCurlDown.wall);
        downPiecesRounds.add(roundClientDown.wall, roundCurlPieces.wall);
    }
    if (failure.step.empty() && !sameContent(source, s.tmp() + "/down.bin")) failure.step = "client download (content)";
    if (failure.step.empty() && !sameContent(source, s.tmp() + "/curl-down.bin")) failure.step = "curl download (content)";
    if (failure.step.empty() && !sameContent(source, s.tmp() + "/curl-pieces.bin")) {
        failure.step = "curl download in pieces (content)";
    }
    if (!failure.step.empty()) {
        state.SkipWithError((failure.step + " failed").c_str());
        return;
    }
    const double megabytes = static_cast<double>(bytes) / 1e6 * round;
    state.counters["client_up_MBps"] = megabytes / clientUp.wall;
    state.counters["curl_up_MBps"] = megabytes / curlUp.wall;
    state.counters["up_ratio"] = curlUp.wall / clientUp.wall;
    state.counters["up_cpu_ratio"] = curlUp.cpu / clientUp.cpu;
    state.counters["client_down_MBps"] = megabytes / clientDown.wall;
    state.counters["curl_down_MBps"] = megabytes / curlDown.wall;
    state.counters["down_ratio"] = curlDown.wall / clientDown.wall;
    state.counters["down_cpu_ratio"] = curlDown.cpu / clientDown.cpu;
    state.counters["peak_above_idle_MiB"] = peakAboveIdleMiB;
    const auto mebibytes = static_cast<long long>(bytes / kMiB);
    const auto report = [&](const char* what, const Spent& client, const Spent& anchor) {
        std::fprintf(stderr,
                     "%lld MiB %s: client %.0f MB/s, curl %.0f MB/s, ratio %.2f (goal >= 0.9); process CPU seconds "
                     "client %.2f, curl %.2f, ratio %.2f\n",
                     mebibytes, what, megabytes / client.wall, megabytes / anchor.wall, anchor.wall / client.wall,
                     client.cpu, anchor.cpu, anchor.cpu / client.cpu);
    };
    report("upload", clientUp, curlUp);
    report("download", clientDown, curlDown);
    report("download (curl in the client's ranged pieces)", clientDown, curlPiecesDown);
    upRounds.printRow(std::to_string(mebibytes) + " MiB upload / curl", qvbench::Goal::atLeast(0.9));
    downRounds.printRow(std::to_string(mebibytes) + " MiB download / curl", qvbench::Goal::atLeast(0.9));
    downPiecesRounds.printRow(std::to_string(mebibytes) + " MiB download / curl in the same 1 MiB ranges",
                              qvbench::Goal::atLeast(0.9));
    std::fprintf(stderr,
                 "peak memory above idle during the client's transfers: %.1f MiB (whole process, emulator included; "
                 "goal < 32)\n",
                 peakAboveIdleMiB);
    qvbench::RoundFigures peak(qvbench::Unit::mebibytes());
    peak.add(peakAboveIdleMiB);
    peak.printRow("peak memory above idle during the client's " + std::to_string(mebibytes) +
                      " MiB transfers (whole process)",
                  qvbench::Goal::below(32));
}
BENCHMARK(BM_UploadAndDownload256MiBAgainstCurl)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(qvbench::kRounds, 2))
    ->UseRealTime();

// The files' sources, written afresh for each round (the queue moves them away).
std::vector<std::string> writeSmallSources(const Session& s) {
    std::vector<std::string> sources;
    for (int i = 0; i < smallFiles(); ++i) {
        const std::string path = s.tmp() + "/src/" + std::to_string(i) + ".bin";
        pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path));
        pf::FileUtil::writeCrashSafe(path, pattern(static_cast<size_t>(kSmallBytes), static_cast<uint32_t>(i + 1)));
        sources.push_back(path);
    }
    return sources;
}

// Queues every file, then lets the worker replay the queue with no pause between commands.
// False when a file was not queued or not uploaded; the queueing's own seconds are added to
// `enqueueSeconds`.
bool queueAndReplay(Session& s, const std::string& folder, const std::vector<std::string>& sources,
                    double& enqueueSeconds) {
    const auto start = Clock::now();
    qv::BatchQueue queue(std::make_shared<qv::HistoryBuffer>());
    bool queued = true;
    for (size_t i = 0; i < sources.size(); ++i) {
        auto command = qv::CommandFactory::makePutCommand("", folder + std::to_string(i) + ".bin", nullptr);
        command->applicationType = "file";
        command->postOrPut = 1;
        command->inputParameter->displayName = std::to_string(i) + ".bin";
        queued = queue.addCommandMovingFile(*command, sources[i]) && queued;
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
    return queued && failures == 0 && queue.getBatchCount() == 0;
}

// The anchor: the same status query and upload of each file's content from a curl loop.
bool curlLoop(const Session& s, qvbench::CurlClient& curl, const std::string& folder) {
    for (int i = 0; i < smallFiles(); ++i) {
        const pf::Bytes content = pattern(static_cast<size_t>(kSmallBytes), static_cast<uint32_t>(i + 1));
        const std::string md5 = pf::Digest::md5Hex(content);
        if (!curlUpload(curl, s.base + folder + std::to_string(i) + ".bin", md5, content)) return false;
    }
    return true;
}

// The queue's own cost: the worker's specified pause of one second between commands is left
// out, so this is not what a person waits for (paced, 10,000 files take at least 10,000 s).
// Two rounds, the queue first in one and curl first in the other, so that both sides meet
// equally full stores on the emulator.
void BM_BatchQueueWithoutPausesOf10000SmallFilesAgainstCurlLoop(benchmark::State& state) {
    Session& s = session();
    qvbench::CurlClient curl(s.headers);
    qvbench::RoundFigures figures;
    double enqueueSeconds = 0;
    bool succeeded = true;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const std::vector<std::string> sources = writeSmallSources(s);
        const bool queueFirst = round % 2 == 1;
        double seconds[2] = {0, 0};  // the queue's, curl's
        for (int side = 0; side < 2 && succeeded; ++side) {
            const auto start = Clock::now();
            if ((side == 0) == queueFirst) {
                succeeded = queueAndReplay(s, "/FILE/small" + std::to_string(round) + "/", sources, enqueueSeconds);
                seconds[0] = secondsSince(start);
            } else {
                succeeded = curlLoop(s, curl, "/FILE/curlsmall" + std::to_string(round) + "/");
                seconds[1] = secondsSince(start);
            }
        }
        if (!succeeded) break;
        figures.add(seconds[0], seconds[1]);
    }
    if (!succeeded) {
        state.SkipWithError("a file was not queued or not uploaded");
        return;
    }
    const double queueSeconds = figures.oursTotal(), curlSeconds = figures.anchorTotal();
    const double files = static_cast<double>(smallFiles()) * round;
    state.counters["queue_files_per_s"] = files / queueSeconds;
    state.counters["curl_files_per_s"] = files / curlSeconds;
    state.counters["ratio"] = curlSeconds / queueSeconds;
    std::fprintf(stderr,
                 "%d files of 4 KiB through the batch queue WITHOUT the worker's 1 s pause between commands (the "
                 "queue's own cost, not what a person waits): queued and replayed %.0f files/s (of which queueing "
                 "%.1f s a round), curl loop %.0f files/s, ratio %.2f (goal >= 0.5)\n",
                 smallFiles(), files / queueSeconds, enqueueSeconds / round, files / curlSeconds,
                 curlSeconds / queueSeconds);
    figures.printRow("batch queue of " + std::to_string(smallFiles()) +
                         " files of 4 KiB, without the worker's pauses / a curl loop",
                     qvbench::Goal::atLeast(0.5));
}
BENCHMARK(BM_BatchQueueWithoutPausesOf10000SmallFilesAgainstCurlLoop)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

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

// The client's reading, its records freed before the clock stops.
bool clientListing(const std::string& answer, const std::string& ns) {
    qv::FileInfoList records;
    std::optional<pf::Error> error;
    return qv::ListingAnswers::readListing(answer, "/FOLDER/Docs", ns, false, records, error) == ResultCode::kSuccess &&
           records.size() == static_cast<size_t>(kListingEntries);
}

void BM_Listing10000EntriesAgainstLibxml2(benchmark::State& state) {
    const std::string answer = listingAnswer();
    const std::string ns(qv::StorageServiceConfig::kDefaultServerNamespace);
    qvbench::RoundFigures figures;
    const bool succeeded = qvbench::timeBoth(
        state, [&] { return clientListing(answer, ns); },
        [&] {
            const auto texts = qvbench::ListingTexts::read(answer, ns);
            return texts && texts->entries() == static_cast<size_t>(kListingEntries);
        },
        figures);
    qvbench::reportOrSkip(state, succeeded, "the listing was not read",
                          "listing of 10,000 entries (the client's records freed included)",
                          "libxml2 SAX2 keeping each entry's field texts (freed included)", figures, 1.5);
}
BENCHMARK(BM_Listing10000EntriesAgainstLibxml2)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
