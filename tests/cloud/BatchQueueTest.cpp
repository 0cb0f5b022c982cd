#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudTestSupport.h"
#include "RecordedBatchWorker.h"
#include "support/FileSystemRecorder.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/time/Clock.h"
#include "platform/time/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <map>
#include <optional>
#include <thread>

namespace qv {
namespace {

using Command = std::shared_ptr<CloudServiceCommand>;

class BatchQueueTest : public test::CloudSandboxTest {
protected:
    void SetUp() override {
        test::CloudSandboxTest::SetUp();
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    }
    void TearDown() override {
        pf::Reachability::clearForcedStatus();
        test::CloudSandboxTest::TearDown();
    }

    // A memory upload of `bytes` bytes to /FILE/<name>.
    static Command upload(const std::string& name, size_t bytes = 3) {
        auto command = CommandFactory::makePutCommand("", "/FILE/" + name, std::make_shared<pf::Bytes>(bytes, 7));
        command->inputParameter->displayName = name;
        return command;
    }

    // A file upload whose local file lies in the queue's moved-files folder.
    Command movedFileUpload(const std::string& name) {
        const std::string source = tmp() + "/" + name;
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(source, std::string("hello")));
        auto command = CommandFactory::makePutCommand("", "/FILE/" + name, nullptr);
        command->inputParameter->displayName = name;
        EXPECT_TRUE(queue.addCommandMovingFile(*command, source));
        return command;
    }

    static std::vector<std::string> names(const std::vector<BatchQueue::Entry>& entries) {
        std::vector<std::string> out;
        for (const auto& entry : entries) out.push_back(entry->displayName);
        return out;
    }

    std::shared_ptr<HistoryBuffer> history = std::make_shared<HistoryBuffer>();
    BatchQueue queue{history};
};

TEST_F(BatchQueueTest, TheQueueSurvivesARestartWithItsRows) {
    auto first = upload("a.jpg", 10);
    ASSERT_TRUE(queue.addCommand(*first));
    auto second = movedFileUpload("b.txt");
    first->task->setProgress(0.5f);
    EXPECT_EQ(first->localpath, first->task->fileName) << "the command file holds its own path";
    EXPECT_EQ(CloudServiceCommand::read2Cmd(first->localpath)->localpath, first->localpath);
    EXPECT_EQ(second->task->filesize, 5u);
    EXPECT_TRUE(second->inputParameter->localFileName.find("/do_not_delete_moved/") != std::string::npos);
    queue.writeBatchQueueAndCommandHistory();  // progress is no change of the queue: saved when asked

    BatchQueue restarted(std::make_shared<HistoryBuffer>());
    restarted.readBatchQueueAndCommandHistory();
    const auto entries = restarted.batchQueue();
    ASSERT_EQ(names(entries), (std::vector<std::string>{"a.jpg", "b.txt"}));
    EXPECT_EQ(entries[0]->filesize, 10u);
    EXPECT_FLOAT_EQ(entries[0]->progress(), 0.475f) << "stored scaled, not scaled again";
    bool done = false;
    const auto popped = restarted.popCommand(done);
    ASSERT_TRUE(done && popped);
    EXPECT_EQ(popped->task, entries[0]);
    EXPECT_EQ(restarted.getBatchCount(), 2) << "the entry stays at the head";
}

TEST_F(BatchQueueTest, CancellingOneEntryDeletesItsFilesCancellingAllKeepsThem) {
    std::vector<Command> commands;
    for (const char* name : {"1", "2", "3", "4"}) commands.push_back(movedFileUpload(name));
    queue.cancelCommand(commands[0]->task);
    EXPECT_FALSE(pf::FileUtil::exists(commands[0]->localpath));
    EXPECT_FALSE(pf::FileUtil::exists(commands[0]->inputParameter->realLocalFileName()));

    queue.cancelCommand(nullptr);
    queue.flush();
    EXPECT_EQ(queue.getBatchCount(), 0);
    const auto stored = CloudArchive::readFile(queue.commandDataFilePath());
    ASSERT_TRUE(stored && stored->asArray());
    EXPECT_TRUE(stored->asArray()->empty());
    for (size_t i = 1; i < commands.size(); ++i) EXPECT_TRUE(pf::FileUtil::exists(commands[i]->localpath));
    BatchQueue restarted(std::make_shared<HistoryBuffer>());
    restarted.readBatchQueueAndCommandHistory();
    EXPECT_EQ(restarted.getBatchCount(), 0) << "the files kept are not queued again";
}

// The adds a kill kept out of the queue file (here its writes fail: a folder stands in its
// place) come back at the next start in the order they were made, and the queue file then
// names them. One whose moved file is gone (killed before the move, or uploaded already)
// goes, and so does the temporary file of a killed write.
TEST_F(BatchQueueTest, AddsTheQueueFileMissedComeBackInOrderAtTheNextStart) {
    ASSERT_TRUE(queue.addCommand(*upload("a.jpg")));
    queue.flush();
    const std::string queueFile = queue.commandDataFilePath();
    const auto listingOnlyA = pf::FileUtil::read(queueFile);
    ASSERT_TRUE(listingOnlyA);
    ASSERT_TRUE(pf::FileUtil::remove(queueFile));
    ASSERT_TRUE(pf::FileUtil::createDirectories(queueFile));
    for (const char* name : {"b.jpg", "c.jpg"}) ASSERT_TRUE(queue.addCommand(*upload(name)));
    queue.flush();
    const auto gone = movedFileUpload("d.txt");
    ASSERT_TRUE(queue.addCommand(*upload("e.jpg")));
    queue.flush();

    // The kill: the queue file as it last landed, the moved file of d gone, a write's leftover.
    ASSERT_TRUE(pf::FileUtil::remove(queueFile));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(queueFile, *listingOnlyA));
    ASSERT_TRUE(pf::FileUtil::remove(gone->inputParameter->realLocalFileName()));
    const std::string leftover = queueFile + ".tmp-00112233aabbccdd";
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(leftover, std::string("half")));

    BatchQueue restarted(std::make_shared<HistoryBuffer>());
    restarted.readBatchQueueAndCommandHistory();
    const std::vector<std::string> expected = {"a.jpg", "b.jpg", "c.jpg", "e.jpg"};
    EXPECT_EQ(names(restarted.batchQueue()), expected);
    EXPECT_FALSE(pf::FileUtil::exists(gone->localpath)) << "d's command file goes";
    EXPECT_FALSE(pf::FileUtil::exists(leftover));
    const auto stored = CloudArchive::readFile(queueFile);
    ASSERT_TRUE(stored && stored->asArray());
    EXPECT_EQ(stored->asArray()->size(), expected.size());
    BatchQueue again(std::make_shared<HistoryBuffer>());
    again.readBatchQueueAndCommandHistory();
    EXPECT_EQ(names(again.batchQueue()), expected);
}

TEST_F(BatchQueueTest, AnUnreadableHeadIsDroppedWithTheMovedFilesNoEntryNeeds) {
    auto broken = movedFileUpload("broken.jpg");
    auto kept = movedFileUpload("kept.jpg");
    const std::string stray = Path::randomFileNameBasedOn("stray.jpg");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(stray, std::string("x")));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(broken->localpath, std::string("damaged")));

    bool done = true;
    EXPECT_EQ(queue.popCommand(done), nullptr);
    EXPECT_FALSE(done);
    EXPECT_FALSE(pf::FileUtil::exists(stray));
    EXPECT_FALSE(pf::FileUtil::exists(broken->inputParameter->realLocalFileName()));
    EXPECT_TRUE(pf::FileUtil::exists(kept->inputParameter->realLocalFileName()));
    const auto next = queue.popCommand(done);
    ASSERT_TRUE(done && next);
    EXPECT_EQ(next->inputParameter->displayName, "kept.jpg");
}

// The application's end finishes the writer: what comes later is written by its own thread.
TEST_F(BatchQueueTest, AfterTheWriterHasFinishedEveryChangeIsOnDiskAtOnce) {
    ASSERT_TRUE(queue.addCommand(*upload("A")));
    queue.finishWriting();
    ASSERT_TRUE(queue.addCommand(*upload("late")));
    const auto stored = CloudArchive::readFile(queue.commandDataFilePath());
    ASSERT_TRUE(stored && stored->asArray());
    EXPECT_EQ(stored->asArray()->size(), 2u);
    queue.flush();  // writes on this thread instead of waiting for a writer that is gone
}

// The folders whose sync came before the list's write, of the events recorded.
std::vector<std::string> foldersSyncedBeforeTheList(const qvtest::FileSystemRecorder& recorder, const std::string& list) {
    std::vector<std::string> folders;
    for (const auto& event : recorder.events()) {
        using Kind = qvtest::FileSystemRecorder::Event::Kind;
        if (event.kind == Kind::wrote && event.path == list) return folders;
        if (event.kind == Kind::syncedFolder) folders.push_back(event.path);
    }
    ADD_FAILURE() << "the list was not written";
    return folders;
}

// The list names a command file only once its folder is synced; a list that only dropped
// entries names nothing new, and its write (still durable) syncs no folder before it.
TEST_F(BatchQueueTest, OnlyAListNamingNewCommandFilesSyncsTheirFolderFirst) {
    queue.finishWriting();  // each change written at once, on this thread
    const auto commandFolder = pf::FileUtil::parentFolder(CloudServiceCommand::newFilePath(true));
    const auto movedFolder = pf::FileUtil::parentFolder(Path::randomFileNameBasedOn("file"));
    const auto& list = queue.commandDataFilePath();
    qvtest::FileSystemRecorder recorder;
    ASSERT_TRUE(queue.addCommand(*upload("A")));
    ASSERT_TRUE(queue.addCommand(*upload("B")));
    EXPECT_EQ(foldersSyncedBeforeTheList(recorder, list), (std::vector<std::string>{commandFolder, movedFolder}));

    recorder.clear();
    queue.delCommand();
    EXPECT_EQ(foldersSyncedBeforeTheList(recorder, list), std::vector<std::string>{});
    EXPECT_EQ(recorder.syncs(), 2) << "the list's file and its folder:\n" << recorder.describeSyncs();

    recorder.clear();
    ASSERT_TRUE(queue.addCommand(*upload("C")));
    EXPECT_EQ(foldersSyncedBeforeTheList(recorder, list), (std::vector<std::string>{commandFolder, movedFolder}));
    EXPECT_EQ(names(queue.batchQueue()), (std::vector<std::string>{"B", "C"}));
}

class BatchWorkerTest : public BatchQueueTest {};

TEST_F(BatchWorkerTest, FinishingCutsTheWorkersWaitShortAndNoRunStartsAfterwards) {
    auto clock = std::make_shared<pf::VirtualClock>();
    pf::ScopedClockOverride useClock(clock);  // never moved: only the finish ends the wait
    ASSERT_TRUE(queue.addCommand(*upload("A")));
    std::atomic<int> commandsRun{0};
    BatchThread::Service wiring;
    wiring.doCommand = [&](const Command&) { ++commandsRun; };
    BatchThread worker(queue, wiring);
    worker.runBatch();
    ASSERT_TRUE(clock->waitForSleepers(1));
    worker.finish();
    worker.runBatch();
    EXPECT_FALSE(worker.batchFlag());
    EXPECT_EQ(commandsRun, 0);
    EXPECT_EQ(names(queue.batchQueue()), (std::vector<std::string>{"A"}));
}

TEST_F(BatchWorkerTest, AStopDuringTheWaitBeforeACommandStartsNone) {
    ASSERT_TRUE(queue.addCommand(*upload("A")));
    std::atomic<int> commandsRun{0};
    std::mutex lock;
    std::condition_variable changed;
    bool waiting = false;
    bool stopped = false;
    BatchThread::Service wiring;
    wiring.doCommand = [&](const Command&) { ++commandsRun; };
    wiring.wait = [&](double, std::stop_token) {  // holds until the person has stopped the uploads
        std::unique_lock guard(lock);
        waiting = true;
        changed.notify_all();
        changed.wait(guard, [&] { return stopped; });
        return true;
    };
    BatchThread worker(queue, wiring);
    worker.runBatch();
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return waiting; });
    worker.stopBatch();
    stopped = true;
    changed.notify_all();
    guard.unlock();
    worker.finish();  // the run goes its way to the end, then this returns
    EXPECT_EQ(commandsRun, 0);
    EXPECT_EQ(names(queue.batchQueue()), (std::vector<std::string>{"A"}));
}

// The uploads stopped by an answer and started again at once, before the stopped run has
// looked at its flag again (a person quick on the menu's command): the stopped run goes on as
// the new one, and no second worker takes the same commands.
TEST_F(BatchWorkerTest, ARestartJustAfterAStopKeepsOneWorker) {
    ASSERT_TRUE(queue.addCommand(*upload("A")));
    ASSERT_TRUE(queue.addCommand(*upload("B")));
    std::mutex lock;
    std::condition_variable changed;
    bool stopped = false;
    bool restarted = false;
    bool finished = false;
    std::vector<std::string> ran;
    std::set<std::thread::id> waitersAfterRestart;
    std::optional<BatchThread> worker;
    BatchThread::Service wiring;
    wiring.doCommand = [&](const Command& command) {
        std::lock_guard guard(lock);
        ran.push_back(command->inputParameter->remoteFileName);
        command->commandRes = ran.size() == 1 ? ResultCode::kStorageFull : ResultCode::kSuccess;
    };
    wiring.stopBatch = [&] {  // the stopped run holds here until the restart has happened
        worker->stopBatch();
        std::unique_lock guard(lock);
        stopped = true;
        changed.notify_all();
        changed.wait(guard, [&] { return restarted; });
    };
    wiring.wait = [&](double, std::stop_token) {
        std::lock_guard guard(lock);
        if (restarted) waitersAfterRestart.insert(std::this_thread::get_id());
        return true;
    };
    wiring.batchFinished = [&] {
        std::lock_guard guard(lock);
        finished = true;
        changed.notify_all();
    };
    worker.emplace(queue, wiring);
    worker->runBatch();
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return stopped; });
    guard.unlock();
    worker->runBatch();
    guard.lock();
    restarted = true;
    changed.notify_all();
    changed.wait(guard, [&] { return finished; });
    guard.unlock();
    worker.reset();  // waits for every run's end

    EXPECT_EQ(ran, (std::vector<std::string>{"/FILE/A", "/FILE/A", "/FILE/B"}));
    EXPECT_EQ(waitersAfterRestart.size(), 1u) << "threads working the queue after the restart";
    EXPECT_TRUE(queue.batchQueue().empty());
}

// BatchWorkerAnswersTest has the worker's rule for every result, from the server's answers.
TEST_F(BatchWorkerTest, TheNetworkLostBeforeACommandEndsTheRunAndKeepsTheEntry) {
    ASSERT_TRUE(queue.addCommand(*upload("A")));
    ASSERT_TRUE(queue.addCommand(*upload("B")));
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    test::RecordedBatchWorker worker(
        queue,
        [](const std::shared_ptr<CloudServiceCommand>& command) {
            command->commandRes = 1;
            return command->inputParameter->remoteFileName;
        },
        nullptr);
    EXPECT_EQ(worker.run(), (std::vector<std::string>{"wait 1"}));
    EXPECT_EQ(names(queue.batchQueue()), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace qv
