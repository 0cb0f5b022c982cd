// The offline folders' goals, each beside curl in the same run, on the demo emulator in
// process with alice signed in and the offline engine built from her folders:
//   - the download of kept folders: "Offline small", 2,000 files of 4 KiB in 20 sub-folders
//     (files per second), beside two curl loops making the same listings and piece requests
//     into the same folders: one that never syncs (the disk's ceiling; goal ≥ 0.3 × its rate)
//     and one that makes its files durable as the client batches, one sync per file and one
//     per folder every 64 files and at each sub-folder's end (goal ≥ 0.8 × its rate); ten
//     rounds, the three sides in a turning order, the median ratio printed with the lowest and
//     highest. "Offline big", one 64 MiB file (MB/s; goal: ≥ 0.9 × curl's), curl writing the
//     same file in the same pieces, unsynced, and synced as the client makes its copy durable
//     (the file and its folder), in the same turning order; beside them the disk's own floor, the
//     same number of bytes written from memory and made durable the same way, no network (no
//     goal: it shows how much of the client's time the disk alone takes). The engine's own
//     download procedure runs on a thread of its own while the main loop turns; the job's data is
//     cleared between rounds, untimed;
//   - the update check of both folders with nothing changed, beside curl making the same
//     requests (those the emulator received from the check: the probe and every listing, with
//     the same method, target and header lines) and libxml2 parsing each XML answer, as the
//     client must read them; goal ≤ 1.5 × its time, ten alternating rounds. The check's 1 s
//     settle pause is skipped on a virtual clock.
#include "bench/CurlClient.h"
#include "bench/Elapsed.h"
#include "bench/FacadeSession.h"
#include "bench/RecordedRequests.h"
#include "bench/RoundFigures.h"
#include "bench/StreamingXmlAnchor.h"
#include "bench/WorkSize.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "offline/OffLineEngineThread.h"
#include "offline/OfflineFolderDownload.h"
#include "offline/OfflineUpdateCheck.h"
#include "platform/foundation/FileUtil.h"
#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"
#include "platform/time/VirtualClock.h"
#include "server/RequestRecorder.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OfflineEventObject.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using qvbench::Clock;
using qvbench::secondsSince;
constexpr int64_t kMiB = 1024 * 1024;
constexpr int64_t kSmallFileBytes = 4096;
constexpr int kSubFolders = 20;
constexpr const char* kSmallFolder = "Offline small";
constexpr const char* kBigFolder = "Offline big";
constexpr const char* kBigFile = "big.bin";

std::string pieceRange(int64_t start, int64_t length) {
    return std::to_string(start) + "-" + std::to_string(start + length - 1);
}

// The two kept folders on the emulator and the engine's jobs for them, made once; what curl
// asks for to do the same work as a download of each.
class OfflineBench {
public:
    OfflineBench() : facade_(qvbench::facadeSession()) {
        smallFiles_ = qvbench::workSize(2000, 200);
        bigBytes_ = qvbench::workSize(64 * kMiB, 8 * kMiB);
        facade_.makeCurrent();
        ready_ = facade_.signedIn && makeFolders() && startEngine();
    }

    bool ready() const { return ready_; }
    int64_t smallFiles() const { return smallFiles_; }
    int64_t bigBytes() const { return bigBytes_; }
    qvbench::FacadeSession& facade() { return facade_; }
    qv::OffLineEngineThread& work() { return *work_; }

    std::shared_ptr<qv::JobObject> job(const std::string& name) {
        for (const auto& each : engine_->jobs()) {
            if (each->name() == name) return each;
        }
        return nullptr;
    }

    // The job's copies and listings gone (status 0), switched on again: the state before a
    // first download. Untimed. The copies are deleted here as the next download would delete
    // them first (no job lists them any more), so that the timed download, like curl's loop,
    // starts from an empty store.
    bool clear(const std::string& name) {
        const auto kept = job(name);
        if (!kept) return false;
        work_->clearJobDataAndSaveOEOff(*kept);
        work_->download().clearALLGoMiDataBeforeDownload();
        kept->isDel = false;
        return kept->status == 0;
    }

    // The engine's download of the folder; true when the job ended downloaded
    // with a copy of every file in its map.
    bool download(const std::string& name, size_t files) {
        const auto kept = job(name);
        if (!kept) return false;
        qv::OfflineEventObject start;
        start.event = qv::OfflineEventObject::kStartDownload;
        start.userInfo = pf::Value(pf::Value::Dictionary{{"uk", pf::Value("/FOLDER/" + name)}});
        // On a thread of its own, as on the engine's polling thread, while the main loop turns.
        pf::RunLoop::main()->runWhile([&] { work_->download().run(kept, start); });
        std::lock_guard lock(engine_->jobLock);
        size_t copies = 0;
        for (const auto& [key, command] : kept->data->fileMapData) copies += key.starts_with("/FILE/") ? 1 : 0;
        return kept->status == 1 && copies == files;
    }

    // Curl's side of the small folder: the folder listed twice (the check before the walk and
    // the walk), each sub-folder once, then every file in one piece into a folder of its own, as
    // the client's copies lie. `batched`: made durable as the client batches, one sync per file
    // and one per folder for every 64 files and at the end of each sub-folder.
    bool curlSmall(qvbench::CurlClient& curl, const std::string& into, bool batched) {
        bool done = listTwiceThenEach(curl, kSmallFolder, subFolders_);
        std::vector<std::string> pending;
        const auto sync = [&] {
            std::set<std::string> folders;
            for (const std::string& path : pending) {
                done = syncPath(path) && done;
                folders.insert(pf::FileUtil::parentFolder(path));
            }
            for (const std::string& folder : folders) done = syncPath(folder) && done;
            if (!pending.empty()) done = syncPath(into + "/FILE") && done;
            pending.clear();
        };
        for (size_t i = 0; i < smallKeys_.size() && done; ++i) {
            const std::string path = into + smallKeys_[i];
            done = pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path));
            std::FILE* file = done ? std::fopen(path.c_str(), "wb") : nullptr;
            done = file && curl.getInto(url(smallKeys_[i]), file, pieceRange(0, piece())) == 206;
            if (file) std::fclose(file);
            if (!batched) continue;
            pending.push_back(path);
            const bool folderEnds = i + 1 == smallKeys_.size() || smallFolderOf_[i + 1] != smallFolderOf_[i];
            if (pending.size() >= 64 || folderEnds) sync();
        }
        return done;
    }

    static bool syncPath(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        return synced;
    }

    // Curl's side of the big folder: listed twice, then the file in the client's pieces.
    // `synced`: then made durable as the client makes its copy, the file and its folder synced.
    bool curlBig(qvbench::CurlClient& curl, const std::string& into, bool synced) {
        if (!listTwiceThenEach(curl, kBigFolder, {})) return false;
        const std::string path = into + "/" + kBigFile;
        if (!curl.getToFileInPieces(url(bigKey_), path, bigBytes_, piece())) return false;
        return !synced || (syncPath(path) && syncPath(into));
    }

    // The disk's floor for the big file: its bytes written from memory in the client's blocks,
    // then the file and its folder synced, as a plain program makes a file durable.
    bool writeBigFromMemory(const std::string& into) const {
        const std::string path = into + "/" + kBigFile;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        static const std::vector<uint8_t> block(256 * 1024, 0x5a);
        bool done = true;
        for (int64_t at = 0; at < bigBytes_ && done;) {
            const auto length = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block.size()), bigBytes_ - at));
            const ssize_t written = ::write(fd, block.data(), length);
            done = written > 0;
            at += written;
        }
        done = ::fdatasync(fd) == 0 && done;
        done = ::close(fd) == 0 && done;
        return done && syncPath(into);
    }

    std::string url(const std::string& key) const {
        return facade_.hub->storageConfig->connectUrl.get() + qv::Path::urlPathFromPath(key);
    }
    int64_t piece() const { return static_cast<int64_t>(facade_.hub->storageConfig->maxDownloadSize.load()); }

private:
    bool makeFolders() {
        const std::string small = facade_.makeFolderIn(facade_.myFolderId(), kSmallFolder);
        for (int folder = 0; folder < kSubFolders; ++folder) {
            char name[16];
            std::snprintf(name, sizeof name, "d%02d", folder);
            const std::string id = facade_.makeFolderIn(small, name);
            subFolders_.push_back(std::string(kSmallFolder) + "/" + name);
            for (int64_t file = folder; file < smallFiles_; file += kSubFolders) {
                const std::string fileName = "f" + std::to_string(file) + ".txt";
                const std::string fileId = facade_.putFileIn(id, fileName, kSmallFileBytes);
                if (fileId.empty()) return false;
                smallKeys_.push_back("/FILE/" + fileId + "/" + fileName);
                smallFolderOf_.push_back(folder);
            }
        }
        const std::string big = facade_.makeFolderIn(facade_.myFolderId(), kBigFolder);
        const std::string bigId = facade_.putFileIn(big, kBigFile, bigBytes_);
        bigKey_ = "/FILE/" + bigId + "/" + kBigFile;
        return !bigId.empty();
    }

    // The engine built from alice's folders as at a sign-in; the check it starts has ended.
    bool startEngine() {
        facade_.hub->configDefine->offlineNotifyDifference = false;
        engine_ = facade_.hub->offlineThread.get();
        work_ = engine_ ? qv::OffLineEngineThread::of(*engine_) : nullptr;
        if (work_ == nullptr) return false;
        const int before = work_->checksFinished();
        engine_->initThread(false);
        return pf::RunLoop::main()->runUntil([&] { return work_->checksFinished() > before; }, 60,
                                             pf::RunLoop::VirtualTime::hold) &&
               job(kSmallFolder) && job(kBigFolder);
    }

    bool listTwiceThenEach(qvbench::CurlClient& curl, const std::string& folder, const std::vector<std::string>& each) {
        std::vector<std::string> listed{folder, folder};
        listed.insert(listed.end(), each.begin(), each.end());
        for (const auto& path : listed) {
            std::string body;
            if (curl.get(url("/FOLDER/" + path), body, pieceRange(0, piece())) != 206) return false;
        }
        return true;
    }

    qvbench::FacadeSession& facade_;
    std::shared_ptr<qv::OffLineBatchThread> engine_;
    qv::OffLineEngineThread* work_ = nullptr;
    int64_t smallFiles_ = 0;
    int64_t bigBytes_ = 0;
    std::vector<std::string> subFolders_;
    std::vector<std::string> smallKeys_;
    std::vector<int> smallFolderOf_;  // the sub-folder of each small key
    std::string bigKey_;
    bool ready_ = false;
};

OfflineBench& offlineBench() {
    static OfflineBench instance;
    return instance;
}

// A folder for curl's copies, emptied before each of its rounds.
std::string freshCurlFolder() {
    const std::string folder = qv::Path::fullPathOfTempFile("offline-curl");
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return pf::FileUtil::createDirectories(folder) ? folder : std::string();
}

struct Sides {
    double client = 0;
    double curl = 0;
    qvbench::RoundFigures rounds;
};

// The sides of a round beside the client's download.
struct Anchors {
    qvbench::RoundFigures synced;    // curl, made durable as the client makes its copies
    qvbench::RoundFigures unsynced;  // curl alone
    qvbench::RoundFigures floor;     // the disk's floor, when there is one
};

// The writes before a side (the previous side's, unsynced curl's above all, and the side's own
// clearing) on the disk before its clock starts, as scripts/bench starts each benchmark: a side
// that syncs would otherwise pay for the writeback of another's files.
void startOnAQuietDisk() { ::sync(); }

// Rounds of the client's download of `folder` (`files` copies) and curl's two (`curl(handle,
// into, synced)`: made durable as the client makes its copies, and unsynced), and the disk's
// floor when `floor` (`floor(into)`) is given, in an order that turns from round to round, each
// side prepared untimed and started on a quiet disk; false when any side failed.
template <class Curl>
bool sideBySideRounds(benchmark::State& state, const std::string& folder, size_t files, Curl curl,
                      const std::function<bool(const std::string&)>& floor, Anchors& anchors) {
    OfflineBench& bench = offlineBench();
    qvbench::CurlClient handle(bench.facade().headers());
    bool done = bench.ready();
    const int sides = floor ? 4 : 3;
    int round = 0;
    for (auto _ : state) {
        double times[4] = {0, 0, 0, 0};  // client, curl synced, curl unsynced, the disk's floor
        for (int turn = 0; turn < sides && done; ++turn) {
            const int side = (turn + round) % sides;
            if (side == 0) {
                done = bench.clear(folder);
                startOnAQuietDisk();
                const auto start = Clock::now();
                done = done && bench.download(folder, files);
                times[0] = secondsSince(start);
            } else {
                const std::string into = freshCurlFolder();
                startOnAQuietDisk();
                const auto start = Clock::now();
                done = !into.empty() && (side == 3 ? floor(into) : curl(handle, into, side == 1));
                times[side] = secondsSince(start);
            }
        }
        ++round;
        anchors.synced.add(times[0], times[1]);
        anchors.unsynced.add(times[0], times[2]);
        if (floor) anchors.floor.add(times[0], times[3]);
    }
    std::error_code error;
    std::filesystem::remove_all(qv::Path::fullPathOfTempFile("offline-curl"), error);
    return done && anchors.synced.rounds() > 0;
}

// Each round times the client's download and curl's two loops (synced as the client batches,
// and unsynced), in an order that turns from round to round.
void BM_OfflineDownloadOf2000SmallFilesAgainstCurl(benchmark::State& state) {
    OfflineBench& bench = offlineBench();
    const auto files = static_cast<size_t>(bench.smallFiles());
    Anchors anchors;
    const bool done = sideBySideRounds(
        state, kSmallFolder, files,
        [&](qvbench::CurlClient& curl, const std::string& into, bool synced) { return bench.curlSmall(curl, into, synced); },
        nullptr, anchors);
    const qvbench::RoundFigures& againstBatched = anchors.synced;
    const qvbench::RoundFigures& againstUnsynced = anchors.unsynced;
    if (!done) {
        state.SkipWithError("a download failed");
        return;
    }
    const double fetched = static_cast<double>(files) * static_cast<double>(state.iterations());
    const double client = againstBatched.oursTotal();
    state.counters["client_files_per_s"] = fetched / client;
    state.counters["curl_batched_files_per_s"] = fetched / againstBatched.anchorTotal();
    state.counters["curl_unsynced_files_per_s"] = fetched / againstUnsynced.anchorTotal();
    std::fprintf(stderr,
                 "offline download of %zu small files: client %.0f files/s; curl synced as the client batches %.0f files/s; "
                 "curl unsynced %.0f files/s\n",
                 files, fetched / client, fetched / againstBatched.anchorTotal(), fetched / againstUnsynced.anchorTotal());
    const std::string what = "offline download of " + std::to_string(files) + " small files / curl";
    againstBatched.printRow(what + " synced as batched", qvbench::Goal::atLeast(0.8));
    againstUnsynced.printRow(what + " unsynced", qvbench::Goal::atLeast(0.3));
}
BENCHMARK(BM_OfflineDownloadOf2000SmallFilesAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

// The client makes its copy durable before its record names it (the copy and its folder
// synced), which bare curl never does: the row against curl doing the same is printed beside
// the one against bare curl.
void BM_OfflineDownloadOf64MiBAgainstCurl(benchmark::State& state) {
    OfflineBench& bench = offlineBench();
    Anchors anchors;
    const bool done = sideBySideRounds(
        state, kBigFolder, 1,
        [&](qvbench::CurlClient& curl, const std::string& into, bool synced) { return bench.curlBig(curl, into, synced); },
        [&](const std::string& into) { return bench.writeBigFromMemory(into); }, anchors);
    const qvbench::RoundFigures& againstSynced = anchors.synced;
    const qvbench::RoundFigures& againstUnsynced = anchors.unsynced;
    if (!done) {
        state.SkipWithError("a download failed");
        return;
    }
    const double megabytes = static_cast<double>(bench.bigBytes()) / kMiB * static_cast<double>(state.iterations());
    state.counters["client_MBps"] = megabytes / againstUnsynced.oursTotal();
    state.counters["curl_MBps"] = megabytes / againstUnsynced.anchorTotal();
    state.counters["curl_synced_MBps"] = megabytes / againstSynced.anchorTotal();
    state.counters["ratio"] = againstUnsynced.anchorTotal() / againstUnsynced.oursTotal();
    std::fprintf(stderr,
                 "offline download of a %lld MiB file: client %.1f MB/s, curl %.1f MB/s (ratio %.2f), curl making its "
                 "copy durable %.1f MB/s (ratio %.2f); goal >= 0.9\n",
                 static_cast<long long>(bench.bigBytes() / kMiB), megabytes / againstUnsynced.oursTotal(),
                 megabytes / againstUnsynced.anchorTotal(), againstUnsynced.anchorTotal() / againstUnsynced.oursTotal(),
                 megabytes / againstSynced.anchorTotal(), againstSynced.anchorTotal() / againstSynced.oursTotal());
    const std::string what = "offline download of a " + std::to_string(bench.bigBytes() / kMiB) + " MiB file / ";
    againstUnsynced.printRow(what + "curl", qvbench::Goal::atLeast(0.9));
    againstSynced.printRow(what + "curl synced (the copy and its folder)", qvbench::Goal::atLeast(0.9));
    anchors.floor.printRow(what + "its bytes written from memory and synced (the disk's floor)", qvbench::Goal::noneOnSpeeds());
}
BENCHMARK(BM_OfflineDownloadOf64MiBAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

// One update check on the engine's thread, its settle pause skipped on the clock; true when
// it ended.
bool updateCheck(OfflineBench& bench, const std::shared_ptr<pf::VirtualClock>& clock) {
    qv::OffLineEngineThread& work = bench.work();
    const int before = work.checksFinished();
    work.updateALLData();
    const auto limit = Clock::now() + std::chrono::seconds(60);
    while (work.checksFinished() == before) {
        if (Clock::now() > limit) return false;
        // The main loop serves the check as soon as it asks (its overlay, its screen's reload);
        // the pause is moved past once the check sleeps in it.
        if (clock->waitForSleeper(qv::OffLineEngineThread::kCheckThreadName, 0)) {
            clock->advance(qv::OfflineUpdateCheck::kSettleSeconds);
        }
        (void)pf::RunLoop::main()->runSlice(0.0005);
    }
    return true;
}

// One of the check's requests sent again as it came, its XML answer parsed (the probe's and
// every listing's).
bool replay(qvbench::CurlClient& curl, const std::string& base, const qvbench::RecordedRequest& request) {
    std::string body;
    const long status = curl.request(base + request.target, request.method, request.headers, nullptr, 0, body);
    if (status < 200 || status > 299) return false;
    return qvbench::libxml2StreamingParse(body);
}

void BM_OfflineUpdateCheckWithNothingChangedAgainstCurl(benchmark::State& state) {
    OfflineBench& bench = offlineBench();
    auto& facade = bench.facade();
    auto clock = std::make_shared<pf::VirtualClock>();
    bool done = bench.ready();
    for (const char* folder : {kSmallFolder, kBigFolder}) {
        const auto kept = done ? bench.job(folder) : nullptr;
        if (kept && kept->status == 1 && !kept->isDel) continue;
        const size_t files = folder == std::string(kSmallFolder) ? static_cast<size_t>(bench.smallFiles()) : 1;
        done = done && bench.clear(folder) && bench.download(folder, files);
    }
    // The requests of one check, which curl then makes in each round.
    facade.server().recorder().clear();
    {
        pf::ScopedClockOverride useClock(clock);
        done = done && updateCheck(bench, clock);
    }
    const auto requests = qvbench::recordedRequests(facade.server());
    const std::string base = facade.hub->storageConfig->connectUrl.get();
    qvbench::CurlClient curl({});
    // The set-up's downloads (2,000 files and 64 MiB) on the disk before the timed rounds, as
    // scripts/bench lets each benchmark start: their writeback is no part of a check.
    ::sync();
    Sides spent;
    int round = 0;
    for (auto _ : state) {
        const bool clientFirst = ++round % 2 == 0;
        double clientSeconds = 0;
        double curlSeconds = 0;
        for (int side = 0; side < 2 && done; ++side) {
            const auto start = Clock::now();
            if ((side == 0) == clientFirst) {
                pf::ScopedClockOverride useClock(clock);
                done = updateCheck(bench, clock);
                clientSeconds = secondsSince(start);
            } else {
                for (const auto& request : requests) done = replay(curl, base, request) && done;
                curlSeconds = secondsSince(start);
            }
        }
        spent.client += clientSeconds;
        spent.curl += curlSeconds;
        spent.rounds.add(clientSeconds, curlSeconds);
    }
    const auto kept = bench.job(kSmallFolder);
    done = done && requests.size() > static_cast<size_t>(kSubFolders) && kept && kept->status == 1 &&
           kept->data->updateFiles.empty() && kept->data->deleteFiles.empty();
    if (!done) {
        state.SkipWithError("a check or a listing failed, or the check found changes");
        return;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["client_ms"] = spent.client / rounds * 1e3;
    state.counters["curl_ms"] = spent.curl / rounds * 1e3;
    state.counters["ratio"] = spent.client / spent.curl;
    std::fprintf(stderr, "offline update check, nothing changed (%zu requests): client %.1f ms, curl %.1f ms, ratio %.2f (goal <= 1.5)\n",
                 requests.size(), spent.client / rounds * 1e3, spent.curl / rounds * 1e3, spent.client / spent.curl);
    spent.rounds.printRow("offline update check, nothing changed / curl", qvbench::Goal::atMost(1.5));
}
BENCHMARK(BM_OfflineUpdateCheckWithNothingChangedAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

}  // namespace
