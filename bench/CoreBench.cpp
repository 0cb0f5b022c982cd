// Throughput of the building blocks that uploads and the persisted queues lean on:
// MD5 of a large file read in pieces (beside OpenSSL's EVP MD5 reading the same file in the
// same run), and keyed archives of many queue-like rows. None has a goal: their rows show the
// figures (and the MD5's ratio to OpenSSL) for what they are.
#include "bench/Elapsed.h"
#include "bench/RoundFigures.h"
#include "bench/WorkSize.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/security/Digest.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The cast comes before the multiplication, so the byte count is worked out in size_t: 64 gives
// 67,108,864 bytes. The printed labels derive the MiB from this value, so they follow workSize.
const size_t kLargeFileBytes = static_cast<size_t>(qvbench::workSize(64, 8)) * 1024 * 1024;
constexpr int kArchiveRows = 10000;

// One 64 MiB file of pseudo-random bytes, made once per process and removed at exit.
class LargeFile {
public:
    // The process id in the name keeps two runs at the same time from writing or removing each
    // other's file.
    LargeFile() {
        path_ = (std::filesystem::temp_directory_path() / ("quorvane-bench-" + std::to_string(::getpid()))).string();
        pf::Bytes data(kLargeFileBytes);
        // A fixed seed gives the same bytes in every run. It must not be zero: shifts and
        // exclusive-ors of zero stay zero, and the file would hold nothing else.
        uint32_t state = 2463534242u;
        for (auto& byte : data) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = static_cast<uint8_t>(state);
        }
        // Without the file there is nothing to measure and a constructor has no result to return,
        // so a failed write ends the process.
        if (!pf::FileUtil::writeCrashSafe(path_, data)) std::abort();
    }
    ~LargeFile() { pf::FileUtil::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The static is built on the first call, so a run that leaves out the MD5 benchmark writes no
// file. Its destructor removes the file at a normal exit.
const LargeFile& largeFile() {
    static const LargeFile file;
    return file;
}

// Rows differ only by their index, so the result is the same each time: row 0 is photo-0.jpg with
// size 1048576, row 9999 is photo-9999.jpg with size 1058575. holdsTheRows relies on this naming.
pf::Value queueRows() {
    pf::Value::Array rows;
    rows.reserve(kArchiveRows);
    for (int i = 0; i < kArchiveRows; ++i) {
        rows.push_back(pf::KeyedArchive::object("TaskInfo", {
            {"commandFile", "/Documents/tmp/do_not_delete_command/" + std::to_string(i) + ".cmd"},
            {"displayName", "photo-" + std::to_string(i) + ".jpg"},
            {"type", int64_t{7}},
            {"size", int64_t{1048576} + i},
            {"date", pf::Date(1.7e9 + i)},
        }));
    }
    return pf::Value(std::move(rows));
}

// The anchor: the file read in pieces of the same size and fed to OpenSSL's EVP MD5.
std::optional<std::vector<unsigned char>> evpMd5OfFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::vector<unsigned char> piece(pf::Digest::kFilePieceBytes);
    bool read = context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1;
    // The starting 1 only lets the loop begin. At the end of the file got is 0, which adds no
    // bytes to the digest and stops the loop; a negative got clears read before it could be cast
    // to a huge size.
    for (ssize_t got = 1; read && got > 0;) {
        got = ::read(fd, piece.data(), piece.size());
        read = got >= 0 && EVP_DigestUpdate(context.get(), piece.data(), static_cast<size_t>(got)) == 1;
    }
    ::close(fd);
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // The test of read comes first, so a null context never reaches the final call. On success
    // length is 16 for MD5, and the buffer, made for the longest digest, is cut to it.
    if (!read || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return std::nullopt;
    digest.resize(length);
    return digest;
}

void BM_Md5OfLargeFileAgainstEvp(benchmark::State& state) {
    // The first call creates the file, so it is made here, before any clock starts.
    const std::string& path = largeFile().path();
    qvbench::RoundFigures figures;
    bool alike = true;
    int round = 0;
    for (auto _ : state) {
        std::optional<pf::Bytes> client;
        std::optional<std::vector<unsigned char>> anchor;
        double clientSeconds = 0, evpSeconds = 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = qvbench::Clock::now();
            // The sides swap places each round, so neither always finds the file already cached by
            // the other. In round 0 side 0 is the anchor and side 1 the client; in round 1 the
            // client goes first.
            if ((side == 0) == (round % 2 == 1)) {
                client = pf::Digest::md5OfFile(path);
                clientSeconds = qvbench::secondsSince(start);
            } else {
                anchor = evpMd5OfFile(path);
                evpSeconds = qvbench::secondsSince(start);
            }
        }
        ++round;
        // Both ends of both ranges are given, so digests of different lengths count as different
        // too. One failure keeps alike false for the rest of the run.
        alike = alike && client && anchor && std::equal(client->begin(), client->end(), anchor->begin(), anchor->end());
        figures.add(clientSeconds, evpSeconds);
    }
    if (!alike) {
        state.SkipWithError("a digest of the file failed, or the two digests differ");
        return;
    }
    // Total over all rounds, in units of 1e6 bytes, to match the summed seconds below. A 64 MiB
    // file counts as about 67.1 MB a round.
    const double megabytes = static_cast<double>(kLargeFileBytes) / 1e6 * static_cast<double>(state.iterations());
    const double clientSeconds = figures.oursTotal(), evpSeconds = figures.anchorTotal();
    state.counters["client_MBps"] = megabytes / clientSeconds;
    state.counters["evp_MBps"] = megabytes / evpSeconds;
    // Speed is the inverse of time, so the anchor's seconds go on top: 0.5 s for the client and
    // 0.4 s for EVP give 0.80, a client at 80% of the anchor's speed.
    state.counters["ratio"] = evpSeconds / clientSeconds;
    std::fprintf(stderr, "MD5 of a %zu MiB file: client %.0f MB/s, OpenSSL EVP %.0f MB/s, ratio %.2f\n",
                 kLargeFileBytes >> 20, megabytes / clientSeconds, megabytes / evpSeconds, evpSeconds / clientSeconds);
    figures.printRow("MD5 of a " + std::to_string(kLargeFileBytes >> 20) + " MiB file / OpenSSL EVP",
                     qvbench::Goal::noneOnSpeeds());
}
BENCHMARK(BM_Md5OfLargeFileAgainstEvp)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(qvbench::kRounds, 1))->UseRealTime();

// The rows of an archive read back: as many as were written, each with its display name.
bool holdsTheRows(const std::optional<pf::Value>& decoded) {
    // The count is tested first, so at(9999) is reached only when 10,000 rows are there. Of the
    // names, the last one is compared.
    if (!decoded || decoded->size() != static_cast<size_t>(kArchiveRows)) return false;
    return decoded->at(kArchiveRows - 1).get("displayName").toString() == "photo-" + std::to_string(kArchiveRows - 1) + ".jpg";
}

void BM_KeyedArchiveEncodeRows(benchmark::State& state) {
    const pf::Value rows = queueRows();
    const pf::KeyedArchive::ClassSet allowed{"TaskInfo"};
    qvbench::RoundFigures figures;
    // Declared outside the loop so that the last archive outlives it and can be decoded once,
    // untimed, as the check.
    pf::Bytes data;
    for (auto _ : state) {
        const auto start = qvbench::Clock::now();
        data = pf::KeyedArchive::encode(rows);
        figures.add(qvbench::secondsSince(start));
    }
    if (!holdsTheRows(pf::KeyedArchive::decode(data, allowed))) {
        state.SkipWithError("the archive does not hold the rows");
        return;
    }
    // Each iteration handles the whole array, so the library's items per second are rows, not
    // archives.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kArchiveRows);
    figures.printRow("keyed archive of 10,000 queue rows written (no anchor)", qvbench::Goal::none());
}
BENCHMARK(BM_KeyedArchiveEncodeRows)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(50, 2));

void BM_KeyedArchiveDecodeRows(benchmark::State& state) {
    const pf::Bytes data = pf::KeyedArchive::encode(queueRows());
    const pf::KeyedArchive::ClassSet allowed{"TaskInfo"};
    qvbench::RoundFigures figures;
    bool whole = true;
    for (auto _ : state) {
        const auto start = qvbench::Clock::now();
        const auto rows = pf::KeyedArchive::decode(data, allowed);
        figures.add(qvbench::secondsSince(start));
        // Checked after the clock is read, so the figures hold decoding alone. The benchmark
        // library's own time for an iteration does include this check.
        whole = whole && holdsTheRows(rows);
    }
    if (!whole) {
        state.SkipWithError("the archive was not read back whole");
        return;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kArchiveRows);
    figures.printRow("keyed archive of 10,000 queue rows read (no anchor)", qvbench::Goal::none());
}
BENCHMARK(BM_KeyedArchiveDecodeRows)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(50, 2));

}  // namespace
