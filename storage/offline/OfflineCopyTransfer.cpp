#include "storage/offline/OfflineCopyTransfer.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"

#include <atomic>

namespace qv {

namespace {

constexpr double kTurnSeconds = 0.05;
constexpr int64_t kNoResultYet = -1;

struct SharedCopy {
    std::atomic<uint64_t> position{CloudServiceCommand::kOfflineHeadBytes};
    std::atomic<bool> finished{false};
    std::atomic<int64_t> result{kNoResultYet};
    std::atomic<bool> workerDone{false};

    // The first result set stays.
    void settle(int64_t value) {
        int64_t none = kNoResultYet;
        result.compare_exchange_strong(none, value);
    }
};

void showProgress(const std::shared_ptr<CloudServiceCommand>& command, const SharedCopy& shared, uint64_t fileSize) {
    if (!command || fileSize == 0) return;
    command->setProgress(static_cast<float>(static_cast<double>(shared.position.load()) / static_cast<double>(fileSize)));
}

}  // namespace

int64_t OfflineCopyTransfer::copy(const std::string& serverPath, const std::string& localFile, uint64_t fileSize,
                                  bool isBriefCaseFile, const std::shared_ptr<CloudServiceCommand>& progress) {
    auto shared = std::make_shared<SharedCopy>();
    const auto loop = pf::RunLoop::current();
    pf::DispatchQueue::global()->async([shared, serverPath, localFile, isBriefCaseFile, loop] {
        const int64_t copied = CloudServiceCommand::read2CmdFromOffLineFile(serverPath, localFile, &shared->position,
                                                                             &shared->finished, isBriefCaseFile);
        shared->settle(copied);
        shared->finished.store(true);
        shared->workerDone.store(true);
        loop->post([] {});  // the waiting turn ends now, not at the end of its slice
    });
    while (!shared->finished.load()) {
        if (RequestWait::cancelPressed()) {
            RequestWait::setCancelPressed(false);
            shared->settle(ResultCode::kCancelled);
            shared->finished.store(true);
            break;
        }
        showProgress(progress, *shared, fileSize);
        (void)loop->runSlice(kTurnSeconds);
    }
    // The last progress is shown on a turn that waits for nothing: the copy is already done.
    showProgress(progress, *shared, fileSize);
    (void)loop->runPending();
    // A cancelled worker stops after its piece; nothing is written once the caller has the file.
    while (!shared->workerDone.load()) (void)loop->runSlice(kTurnSeconds);
    const int64_t result = shared->result.load();
    return result == kNoResultYet ? 0 : result;
}

}  // namespace qv
