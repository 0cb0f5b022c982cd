// Throughput of the building blocks that uploads and the persisted queues lean on:
// MD5 of a large file read in pieces, and keyed archives of many queue-like rows.
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/security/Digest.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr size_t kLargeFileBytes = 64u * 1024 * 1024;
constexpr int kArchiveRows = 10000;

// One 64 MiB file of pseudo-random bytes, made once per process and removed at exit.
class LargeFile {
public:
    LargeFile() {
        path_ = (std::filesystem::temp_directory_path() / ("quorvane-bench-" + std::to_string(::getpid()))).string();
        pf::Bytes data(kLargeFileBytes);
        uint32_t state = 2463534242u;
        for (auto& byte : data) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = static_cast<uint8_t>(state);
        }
        if (!pf::FileUtil::writeAtomically(path_, data)) std::abort();
    }
    ~LargeFile() { pf::FileUtil::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const LargeFile& largeFile() {
    static const LargeFile file;
    return file;
}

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

void BM_Md5OfLargeFile(benchmark::State& state) {
    const std::string& path = largeFile().path();
    for (auto _ : state) {
        auto digest = pf::Digest::md5OfFile(path);
        if (!digest) state.SkipWithError("md5 failed");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kLargeFileBytes));
}
BENCHMARK(BM_Md5OfLargeFile)->Unit(benchmark::kMillisecond);

void BM_KeyedArchiveEncodeRows(benchmark::State& state) {
    const pf::Value rows = queueRows();
    for (auto _ : state) {
        pf::Bytes data = pf::KeyedArchive::encode(rows);
        benchmark::DoNotOptimize(data);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kArchiveRows);
}
BENCHMARK(BM_KeyedArchiveEncodeRows)->Unit(benchmark::kMillisecond);

void BM_KeyedArchiveDecodeRows(benchmark::State& state) {
    const pf::Bytes data = pf::KeyedArchive::encode(queueRows());
    const pf::KeyedArchive::ClassSet allowed{"TaskInfo"};
    for (auto _ : state) {
        auto rows = pf::KeyedArchive::decode(data, allowed);
        if (!rows) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kArchiveRows);
}
BENCHMARK(BM_KeyedArchiveDecodeRows)->Unit(benchmark::kMillisecond);

}  // namespace
