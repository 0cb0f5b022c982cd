// The child process of the upload queue's kill tests (BatchReliabilityTest): it signs in to
// the emulator its parent runs, reads the queue back from the sandbox as a starting
// application does, queues every file of a folder (moving each into the queue) while the
// batch worker uploads them, and runs the queue until it is empty. The parent kills it at an
// instant of its choosing, then starts it again to finish.
//
//   cloud_upload_queue_child HOME SOURCES TARGET PIECE_BYTES REPORT_FD [PAUSE_AFTER_PIECES]
//
// HOME is the parent's sandbox (its user defaults name the emulator), SOURCES the folder of
// files to queue (sorted by name; missing or empty for none), TARGET the server folder they
// go to. It writes "r" to REPORT_FD once signed in, just before it queues; with
// PAUSE_AFTER_PIECES it writes "p" once that many upload pieces were accepted and waits to be
// killed. Exit status 0 once the queue is empty, 1 when it cannot sign in, 2 for bad
// arguments, 3 when a file could not be queued.
#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// The account of the tests' emulator configuration (tests/cloud/ClientEmulatorTest.h).
constexpr const char* kCompany = "acme";
constexpr const char* kUser = "ann";
constexpr const char* kPassword = "secret1";
constexpr const char* kDevice = "dc03TESTDEVICE";

void report(int fd, char what) { (void)::write(fd, &what, 1); }

// Counts the accepted pieces; at the chosen count it tells the parent and waits to be killed.
class PausingAdaptor : public qv::RestStorageServiceAdaptor {
public:
    PausingAdaptor(std::shared_ptr<qv::StorageServiceConfig> config, int reportFd, int pauseAfterPieces)
        : RestStorageServiceAdaptor(std::move(config)), reportFd_(reportFd), pauseAfterPieces_(pauseAfterPieces) {}

    using RestStorageServiceAdaptor::put;
    int64_t put(const std::string& path, int64_t& uploaded, int64_t total, const std::string& md5, const Buffer& piece,
                const std::string& type, bool post, qv::ProgressReceiver* progress,
                const qv::CommandOptions& option) override {
        const int64_t result = RestStorageServiceAdaptor::put(path, uploaded, total, md5, piece, type, post, progress, option);
        if (result == 1 && ++pieces_ == pauseAfterPieces_) {
            report(reportFd_, 'p');
            for (;;) ::pause();
        }
        return result;
    }

private:
    int reportFd_;
    int pauseAfterPieces_;
    std::atomic<int> pieces_{0};
};

bool signIn(qv::RestStorageServiceAdaptor& adaptor) {
    pf::Value::Dictionary information;
    const auto options = std::make_shared<pf::Value::Dictionary>(
        pf::Value::Dictionary{{"companyCode", pf::Value(kCompany)},
                              {"userName", pf::Value(kUser)},
                              {"userPass", pf::Value(kPassword)},
                              {"deviceID", pf::Value(kDevice)}});
    return adaptor.login("", information, options) == 1;
}

std::vector<std::string> sortedNames(const std::string& folder) {
    auto names = pf::FileUtil::list(folder).value_or(std::vector<std::string>());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the worker until a run has found the queue empty with nothing left in it.
class QueueRunner {
public:
    QueueRunner(qv::BatchQueue& queue, qv::StorageServiceAdaptor& adaptor) : queue_(queue) {
        qv::BatchThread::Service service;
        service.doCommand = [&adaptor](const std::shared_ptr<qv::CloudServiceCommand>& command) {
            qv::UploadOperation::putByFile(adaptor, *command);
        };
        // The worker's pauses between commands are pacing: left out, so that a run is short.
        service.wait = [](double, std::stop_token) { return true; };
        service.batchFinished = [this] {
            std::lock_guard guard(lock_);
            ++finishedRuns_;
            finished_.notify_all();
        };
        worker_.emplace(queue, std::move(service));
    }

    void kick() { worker_->runBatch(); }

    // A run that is going on, or the one kicked off here, ends by finding the queue empty.
    void runUntilEmpty() {
        for (;;) {
            std::unique_lock guard(lock_);
            const int seen = finishedRuns_;
            guard.unlock();
            kick();
            guard.lock();
            finished_.wait(guard, [&] { return finishedRuns_ > seen; });
            guard.unlock();
            if (queue_.getBatchCount() == 0) return;
        }
    }

private:
    qv::BatchQueue& queue_;
    std::mutex lock_;
    std::condition_variable finished_;
    int finishedRuns_ = 0;
    std::optional<qv::BatchThread> worker_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) return 2;
    const std::string sources = argv[2];
    const std::string target = argv[3];
    const int reportFd = std::atoi(argv[5]);
    const int pauseAfterPieces = argc > 6 ? std::atoi(argv[6]) : 0;

    pf::Sandbox::setHome(argv[1]);
    pf::UserDefaults::standard().reload();  // the parent's server address
    auto config = std::make_shared<qv::StorageServiceConfig>();
    config->applyServerSettings();
    config->maxUploadSize = std::stoull(argv[4]);
    PausingAdaptor adaptor(config, reportFd, pauseAfterPieces);
    if (!signIn(adaptor)) return 1;

    qv::BatchQueue queue(std::make_shared<qv::HistoryBuffer>());
    queue.readBatchQueueAndCommandHistory();
    QueueRunner runner(queue, adaptor);
    report(reportFd, 'r');
    runner.kick();
    for (const auto& name : sortedNames(sources)) {
        auto command = qv::CommandFactory::makePutCommand("", target + "/" + name, nullptr);
        command->applicationType = "file";
        command->postOrPut = 1;
        command->inputParameter->displayName = name;
        if (!queue.addCommandMovingFile(*command, pf::FileUtil::join(sources, name))) return 3;
        runner.kick();
    }
    runner.runUntilEmpty();
    queue.flush();
    return 0;
}
