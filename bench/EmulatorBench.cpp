// The emulator under the loads the client's transfer benchmarks put on it, each beside its
// anchor in the same run:
//   - a 256 MiB download to libcurl, beside libcurl fetching the same file from a minimal
//     loopback server that only answers with sendfile(2) (the limit of HTTP on loopback), ten
//     alternating rounds, each on a new connection;
//   - the process's peak memory during 10 parallel 64 MiB downloads, above its idle figure;
//   - small listing requests per second from 8 clients that keep their connections, beside
//     the same clients opening a new connection for every request;
//   - the process's peak memory during 64 concurrent 9 MiB uploads, above its idle figure,
//     beside the data volume those uploads carry.
// Goals: the download at least 0.7 × the sendfile server's rate; each peak under 64 MiB; the
// listings have none (their ratio shows what a kept connection saves).
#include "bench/Elapsed.h"
#include "bench/RoundFigures.h"
#include "bench/WorkSize.h"
#include "server/DemoData.h"
#include "server/ObjectStore.h"
#include "server/ServerCrypto.h"
#include "server/Server.h"
#include "server/WirePaths.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qvbench::Clock;
using qvbench::secondsSince;

constexpr int64_t kMiB = 1024 * 1024;
constexpr int kParallelDownloads = 10;
constexpr int kListingClients = 8;

int64_t largeBytes() { return qvbench::workSize(256 * kMiB, 8 * kMiB); }
int64_t parallelBytes() { return qvbench::workSize(64 * kMiB, 4 * kMiB); }
int listingsPerClient() { return static_cast<int>(qvbench::workSize(400, 20)); }
constexpr int kParallelUploads = 64;
// The largest body the emulator takes: a piece of 8 MiB plus 1 MiB.
int64_t uploadBytes() { return qvbench::workSize(9 * kMiB, kMiB); }


// A file of `bytes` pseudo-random bytes.
void writePatternFile(const fs::path& path, int64_t bytes) {
    std::vector<char> block(static_cast<std::size_t>(kMiB));
    uint32_t state = 2463534242U;
    for (auto& byte : block) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int64_t written = 0; written < bytes; written += kMiB) out.write(block.data(), kMiB);
}

std::string elementText(const std::string& xml, const std::string& name) {
    const auto start = xml.find("<" + name + ">");
    const auto end = xml.find("</" + name + ">");
    if (start == std::string::npos || end == std::string::npos) return {};
    const auto from = start + name.size() + 2;
    return xml.substr(from, end - from);
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::size_t discard(char*, std::size_t size, std::size_t count, void* total) {
    *static_cast<int64_t*>(total) += static_cast<int64_t>(size * count);
    return size * count;
}

// One libcurl handle, reused (its connection kept) unless told to open a new one each time.
class CurlClient {
public:
    explicit CurlClient(std::vector<std::string> headers = {}, bool freshConnections = false)
        : handle_(curl_easy_init(), curl_easy_cleanup) {
        for (const auto& header : headers) headers_ = curl_slist_append(headers_, header.c_str());
        curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(handle_.get(), CURLOPT_NOSIGNAL, 1L);
        if (freshConnections) {
            curl_easy_setopt(handle_.get(), CURLOPT_FORBID_REUSE, 1L);
            curl_easy_setopt(handle_.get(), CURLOPT_FRESH_CONNECT, 1L);
        }
    }
    ~CurlClient() { curl_slist_free_all(headers_); }
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    // The body's byte count, or -1 when the transfer fails or is not a 200.
    int64_t download(const std::string& url) {
        int64_t total = 0;
        curl_easy_setopt(handle_.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &total);
        return succeeded() ? total : -1;
    }

    std::string text(const std::string& url) {
        std::string body;
        curl_easy_setopt(handle_.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &body);
        return succeeded() ? body : std::string();
    }

    // Sends `data` as one upload piece by POST (libcurl reads it where it lies); whether it was taken (200).
    bool upload(const std::string& url, std::string_view data) {
        std::string ignored;
        curl_easy_setopt(handle_.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_.get(), CURLOPT_POSTFIELDS, data.data());
        curl_easy_setopt(handle_.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &ignored);
        return succeeded();
    }

private:
    bool succeeded() {
        long status = 0;
        return curl_easy_perform(handle_.get()) == CURLE_OK &&
               curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    }

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle_;
    curl_slist* headers_ = nullptr;
};

// The anchor: answers every request on a connection with the whole file by sendfile(2).
class SendfileServer {
public:
    explicit SendfileServer(const fs::path& file) : file_(file) {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        socklen_t length = sizeof address;
        if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listenFd_, 16) != 0 ||
            ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~SendfileServer() {
        stopping_ = true;
        ::shutdown(listenFd_, SHUT_RDWR);
        acceptor_.join();
        ::close(listenFd_);
        for (auto& connection : connections_) connection.join();
    }
    SendfileServer(const SendfileServer&) = delete;
    SendfileServer& operator=(const SendfileServer&) = delete;

    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file"; }

private:
    void acceptLoop() {
        while (!stopping_) {
            pollfd waiting{listenFd_, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0) continue;
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) const {
        const int file = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        ::fstat(file, &status);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(status.st_size) + "\r\n\r\n";
        std::string pending;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            pending.append(buffer, static_cast<std::size_t>(got));
            while (pending.find("\r\n\r\n") != std::string::npos) {
                pending.erase(0, pending.find("\r\n\r\n") + 4);
                ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
                off_t offset = 0;
                while (offset < status.st_size &&
                       ::sendfile(fd, file, &offset, static_cast<std::size_t>(status.st_size - offset)) > 0) {
                }
            }
        }
        ::close(file);
        ::close(fd);
    }

    fs::path file_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::list<std::thread> connections_;  // only the acceptor adds; joined after it stops
};

// One emulator with the demo company, a 256 MiB and a 64 MiB file in alice's My Folder, and
// alice signed in.
class Emulator {
public:
    Emulator() : server_(qvserver::ServerConfig::demo(), {}) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        qvserver::DemoData::populate(server_.store(), server_.config());
        const auto& company = server_.config().companies.front();
        const auto root = qvserver::WirePaths::myRootOf(server_.store(), company.id, "alice");
        qvserver::StoredObject meta;
        meta.owner = meta.author = "alice";
        for (const auto& [name, bytes] : {std::pair{"large.bin", largeBytes()}, std::pair{"medium.bin", parallelBytes()}}) {
            const fs::path source = server_.store().stagingDir() / name;
            writePatternFile(source, bytes);
            server_.store().putFile(root.id, name, source, meta);
        }
        largeFile_ = server_.store().contentPath(server_.store().child(root.id, "large.bin")->id);
        if (server_.start() == 0) std::abort();
        base_ = "http://127.0.0.1:" + std::to_string(server_.port());
        CurlClient signIn({"Authorization: XQS " + server_.config().applicationCredential, "KigyoCode: demo",
                           "UserPassWord: alice123", "X-Device-Id: dc03BENCH"});
        const std::string account = signIn.text(base_ + "/Storage9/TEVPrivateStorage/account/alice");
        authorization_ = elementText(account, "TevID") + ":" + elementText(account, "VarID") + ":" +
                         elementText(account, "KigyoID") + ":" + elementText(account, "UserKey");
    }

    [[nodiscard]] std::vector<std::string> headers() const {
        return {"Authorization: " + authorization_, "X-Device-Id: dc03BENCH"};
    }
    [[nodiscard]] std::string url(const std::string& path) const { return base_ + path; }
    [[nodiscard]] const fs::path& largeFile() const { return largeFile_; }

private:
    qvserver::Server server_;
    fs::path largeFile_;
    std::string base_;
    std::string authorization_;
};

Emulator& emulator() {
    static Emulator instance;
    return instance;
}

// Kilobytes of a "Vm…:" line of /proc/self/status.
int64_t statusKilobytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::strtoll(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// Runs `clients` threads, each doing `work(its number)`, and answers the process's peak memory
// meanwhile in MiB above its idle figure before; nothing when the work of one failed.
std::optional<double> peakWhileClientsRun(int clients, const std::function<bool(int)>& work) {
    const int64_t idle = statusKilobytes("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&work, &failures, i] {
            if (!work(i)) ++failures;
        });
    }
    for (auto& thread : threads) thread.join();
    if (failures > 0) return std::nullopt;
    return static_cast<double>(statusKilobytes("VmHWM") - idle) / 1024.0;
}

void BM_Download256MiBAgainstSendfile(benchmark::State& state) {
    Emulator& server = emulator();
    const SendfileServer anchor(server.largeFile());
    // A new connection each round, to either server: each round's server thread is placed on
    // the two cores afresh, so that no one placement, kept for the whole process, decides the
    // median of either side.
    CurlClient client(server.headers(), true);
    qvbench::RoundFigures figures;
    bool whole = true;
    for (auto _ : state) {
        double seconds[2] = {0, 0};  // the emulator's, the sendfile server's
        for (int side = 0; side < 2 && whole; ++side) {
            const bool emulatorSide = (side == 0) == (figures.rounds() % 2 == 1);
            const auto start = Clock::now();
            whole = client.download(emulatorSide ? server.url("/FILE/large.bin") : anchor.url()) == largeBytes();
            seconds[emulatorSide ? 0 : 1] = secondsSince(start);
        }
        if (!whole) break;
        figures.add(seconds[0], seconds[1]);
    }
    if (!whole) {
        state.SkipWithError("a download from the emulator or the sendfile server was not whole");
        return;
    }
    const double bytes = static_cast<double>(largeBytes()) * static_cast<double>(figures.rounds());
    const double emulatorRate = bytes / figures.oursTotal() / 1e9;
    const double anchorRate = bytes / figures.anchorTotal() / 1e9;
    state.counters["emulator_GBps"] = emulatorRate;
    state.counters["sendfile_GBps"] = anchorRate;
    state.counters["ratio"] = emulatorRate / anchorRate;
    std::fprintf(stderr, "%lld MiB download: emulator %.2f GB/s, sendfile server %.2f GB/s, ratio %.2f (goal >= 0.7)\n",
                 static_cast<long long>(largeBytes() / kMiB), emulatorRate, anchorRate, emulatorRate / anchorRate);
    figures.printRow("emulator's " + std::to_string(largeBytes() / kMiB) + " MiB download / a bare sendfile server",
                     qvbench::Goal::atLeast(0.7));
}
BENCHMARK(BM_Download256MiBAgainstSendfile)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

void BM_PeakMemoryOfParallelDownloads(benchmark::State& state) {
    Emulator& server = emulator();
    double aboveIdleMiB = 0;
    for (auto _ : state) {
        const auto peak = peakWhileClientsRun(kParallelDownloads, [&server](int) {
            CurlClient client(server.headers());
            return client.download(server.url("/FILE/medium.bin")) == parallelBytes();
        });
        if (!peak) {
            state.SkipWithError("a parallel download failed");
            return;
        }
        aboveIdleMiB = *peak;
    }
    state.counters["peak_above_idle_MiB"] = aboveIdleMiB;
    std::fprintf(stderr, "10 parallel %lld MiB downloads: peak %.1f MiB above idle (goal < 64, whole process)\n",
                 static_cast<long long>(parallelBytes() / kMiB), aboveIdleMiB);
    qvbench::RoundFigures figures(qvbench::Unit::mebibytes());
    figures.add(aboveIdleMiB);
    figures.printRow("peak memory above idle, 10 parallel " + std::to_string(parallelBytes() / kMiB) +
                         " MiB downloads (whole process)",
                     qvbench::Goal::below(64));
}
BENCHMARK(BM_PeakMemoryOfParallelDownloads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PeakMemoryOfConcurrentUploads(benchmark::State& state) {
    Emulator& server = emulator();
    // One body for every upload, made before the idle figure is taken; each upload goes to a name of its own.
    std::string body(static_cast<std::size_t>(uploadBytes()), '\0');
    uint32_t seed = 88172645U;
    for (auto& byte : body) {
        seed = seed * 1664525U + 1013904223U;
        byte = static_cast<char>(seed >> 24);
    }
    const std::string query = "?md5=" + qvserver::ServerCrypto::md5Hex(body) + "&size=" + std::to_string(body.size());
    std::vector<std::string> headers = server.headers();
    headers.push_back("x-xqs-file-write-range: 0-" + std::to_string(body.size() - 1));
    double aboveIdleMiB = 0;
    int round = 0;
    for (auto _ : state) {
        const auto peak = peakWhileClientsRun(kParallelUploads, [&](int i) {
            CurlClient client(headers);
            return client.upload(
                server.url("/FILE/Uploads/r" + std::to_string(round) + "-" + std::to_string(i) + ".bin" + query), body);
        });
        ++round;
        if (!peak) {
            state.SkipWithError("an upload failed");
            return;
        }
        aboveIdleMiB = *peak;
    }
    const double volumeMiB = static_cast<double>(kParallelUploads * uploadBytes()) / static_cast<double>(kMiB);
    state.counters["peak_above_idle_MiB"] = aboveIdleMiB;
    state.counters["uploaded_MiB"] = volumeMiB;
    state.counters["ratio"] = aboveIdleMiB / volumeMiB;
    std::fprintf(stderr,
                 "64 concurrent %lld MiB uploads: peak %.1f MiB above idle (whole process: the emulator and its 64 "
                 "libcurl clients), anchor: the %.0f MiB the uploads carry, ratio %.3f (goal: peak < 64 MiB)\n",
                 static_cast<long long>(uploadBytes() / kMiB), aboveIdleMiB, volumeMiB, aboveIdleMiB / volumeMiB);
    qvbench::RoundFigures figures(qvbench::Unit::mebibytes());
    figures.add(aboveIdleMiB);
    figures.printRow("peak memory above idle, 64 concurrent " + std::to_string(uploadBytes() / kMiB) +
                         " MiB uploads (whole process)",
                     qvbench::Goal::below(64));
}
BENCHMARK(BM_PeakMemoryOfConcurrentUploads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Seconds for every listing of 8 clients, each on its own thread; nothing when one failed.
std::optional<double> listingSeconds(const Emulator& server, bool freshConnections) {
    std::atomic<int> failures{0};
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int i = 0; i < kListingClients; ++i) {
        clients.emplace_back([&] {
            CurlClient client(server.headers(), freshConnections);
            for (int n = 0; n < listingsPerClient(); ++n) {
                if (client.text(server.url("/FOLDER/Docs")).empty()) ++failures;
            }
        });
    }
    for (auto& client : clients) client.join();
    if (failures > 0) return std::nullopt;
    return secondsSince(start);
}

void BM_ListingsKeptAgainstNewConnections(benchmark::State& state) {
    const Emulator& server = emulator();
    qvbench::RoundFigures figures;
    for (auto _ : state) {
        const auto kept = listingSeconds(server, false);
        const auto fresh = listingSeconds(server, true);
        if (!kept || !fresh) {
            state.SkipWithError("a listing failed");
            return;
        }
        figures.add(*kept, *fresh);
    }
    const double listings = static_cast<double>(kListingClients * listingsPerClient()) * static_cast<double>(figures.rounds());
    const double kept = listings / figures.oursTotal(), fresh = listings / figures.anchorTotal();
    state.counters["kept_per_s"] = kept;
    state.counters["new_connection_per_s"] = fresh;
    state.counters["ratio"] = kept / fresh;
    std::fprintf(stderr, "listings with 8 clients: %.0f/s on kept connections, %.0f/s on new ones, ratio %.2f\n", kept,
                 fresh, kept / fresh);
    figures.printRow("emulator's listings, 8 clients on kept connections / on a new connection each",
                     qvbench::Goal::noneOnSpeeds());
}
BENCHMARK(BM_ListingsKeptAgainstNewConnections)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
