#pragma once
// A batch worker over a queue whose waits, stops, end and completion notice are recorded as
// lines instead of happening: "wait 1", "stop", "finished", "completed <paths>". The test
// gives what runs a command (answering the line to record for it) and what converts a gone
// share-folder target.

#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

class RecordedBatchWorker {
public:
    using Run = std::function<std::string(const std::shared_ptr<CloudServiceCommand>&)>;
    using Convert = std::function<void(CloudServiceCommand&)>;

    RecordedBatchWorker(BatchQueue& queue, Run run, Convert convert)
        : queue_(queue), run_(std::move(run)), convert_(std::move(convert)) {}

    // Runs the queue until the worker's run has ended; `whileRunning` is called over and over
    // on this thread meanwhile.
    std::vector<std::string> run(const std::function<void()>& whileRunning = {}) {
        std::vector<std::string> events;  // touched by the worker only while this thread spins
        std::optional<BatchThread> worker;
        BatchThread::Service wiring;
        wiring.doCommand = [&](const std::shared_ptr<CloudServiceCommand>& command) { events.push_back(run_(command)); };
        wiring.stopBatch = [&] {
            events.push_back("stop");
            worker->stopBatch();
        };
        wiring.convertToDefaultUploadSet = [&](CloudServiceCommand& command) {
            if (convert_) convert_(command);
        };
        wiring.batchFinished = [&] { events.push_back("finished"); };
        wiring.wait = [&](double seconds, std::stop_token) {
            events.push_back("wait " + std::to_string(static_cast<int>(seconds)));
            return true;
        };
        auto& center = pf::NotificationCenter::defaultCenter();
        pf::ScopedObserver observer(
            center, center.addObserver(std::string(BatchThread::kBatchCommandCompleted), [&](const pf::Notification& n) {
                std::string line = "completed";
                for (const auto& path : *n.userInfo.get("remoteFileNames").asArray()) line += " " + path.toString();
                events.push_back(line);
            }));

        worker.emplace(queue_, wiring);
        worker->runBatch();
        while (worker->batchFlag()) {
            if (whileRunning) whileRunning();
            std::this_thread::yield();
        }
        worker.reset();  // waits for the run's end
        return events;
    }

private:
    BatchQueue& queue_;
    Run run_;
    Convert convert_;
};

}  // namespace qv::test
