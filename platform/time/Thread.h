#pragma once
// A named background thread for long-running loops, with a stop token and a clean join.
//
// Guarantees:
//  - The body gets a stop token; requestStop() sets it and wakes Clock::sleepFor,
//    ClockCondition waits and RunLoop::run that were given the token.
//  - The destructor requests stop and joins: a Thread never outlives its owner (except when
//    the body destroys its own Thread: then the thread is left to finish on its own).
//  - The name is visible to the OS (first 15 bytes) and to Thread::currentName().

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

namespace pf {

class Thread {
public:
    using Body = std::function<void(std::stop_token)>;

    explicit Thread(std::string name);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on a new thread; refused (returns false) while one is still running.
    bool start(Body body);
    void requestStop();
    bool stopRequested() const;
    std::stop_token stopToken() const;
    // Waits for the body to return (no-op when never started or already joined).
    // Must not be called from the thread itself.
    void join();
    // requestStop() then join().
    void stop();
    bool isRunning() const;
    const std::string& name() const { return name_; }

    // The name given to the calling thread's pf::Thread (or by nameCurrentThread), "main" on
    // the main thread, empty otherwise.
    static std::string currentName();
    // Names a thread that was not started as a pf::Thread (the OS sees the first 15 bytes).
    static void nameCurrentThread(const std::string& name);

private:
    std::string name_;
    // Shared with the body's thread, which may outlive this object when it destroys it itself.
    std::shared_ptr<std::atomic<bool>> running_ = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread_;
};

}  // namespace pf
