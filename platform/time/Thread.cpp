/*
 * Runs one body at a time on a std::jthread and tracks it with a shared flag. start() sets the
 * flag before launching, the wrapper around the body clears it after the body returns, and start()
 * and isRunning() read it. A stop request only sets the token; the body has to watch it.
 */
#include "platform/time/Thread.h"

#include "platform/time/RunLoop.h"

#include <pthread.h>

namespace pf {

namespace {

thread_local std::string currentThreadName;

// The kernel keeps 15 bytes of a thread's name.
constexpr std::size_t kKernelNameLength = 15;

}  // namespace

Thread::Thread(std::string name) : name_(std::move(name)) {}

// On any other thread the join is left to the destructor of thread_, which runs after this one.
Thread::~Thread() {
    thread_.request_stop();
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();  // destroyed by its own body: it cannot join itself
    }
}

bool Thread::start(Body body) {
    if (running_->load() || !body) {
        return false;
    }
    // A body that has returned still leaves its thread joinable until it is joined here.
    if (thread_.joinable()) {
        thread_.join();
    }
    running_->store(true);
    // Captures copies and not `this`, since the body may destroy the Thread.
    thread_ = std::jthread([name = name_, running = running_, body = std::move(body)](std::stop_token stop) {
        nameCurrentThread(name);
        body(std::move(stop));
        running->store(false);
    });
    return true;
}

void Thread::requestStop() {
    thread_.request_stop();
}

bool Thread::stopRequested() const {
    return thread_.get_stop_token().stop_requested();
}

std::stop_token Thread::stopToken() const {
    return thread_.get_stop_token();
}

void Thread::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void Thread::stop() {
    requestStop();
    join();
}

bool Thread::isRunning() const {
    return running_->load();
}

std::string Thread::currentName() {
    if (currentThreadName.empty() && RunLoop::isMainThread()) {
        return "main";
    }
    return currentThreadName;
}

void Thread::nameCurrentThread(const std::string& name) {
    currentThreadName = name;
    // A longer name would be refused with an error, not shortened.
    pthread_setname_np(pthread_self(), name.substr(0, kKernelNameLength).c_str());
}

}  // namespace pf
