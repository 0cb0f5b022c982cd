#pragma once
// Waits on the display connection's descriptor on a thread of its own and, when the display
// has something to say, posts `pump` to the main run loop; it then waits, without looking at
// the descriptor, until the pump calls pumped(), so that the descriptor it has not read yet
// cannot wake it again and again. The main thread never polls: between events it sleeps in
// its run loop.
//
// watch:  poll(descriptor, wake) → readable → post pump → wait for pumped() → poll …
//                                → stop()   → the thread ends (joined by stop or the destructor)
//
// Threads: the constructor, pumped() and stop() are the owner's (the main thread); the watch
// thread only polls, posts and waits.

#include <atomic>
#include <functional>
#include <thread>

namespace pf {

class DisplayEventWatch {
public:
    // `descriptor` stays open and owned by the display; `pump` runs on the main run loop.
    DisplayEventWatch(int descriptor, std::function<void()> pump);
    ~DisplayEventWatch();
    DisplayEventWatch(const DisplayEventWatch&) = delete;
    DisplayEventWatch& operator=(const DisplayEventWatch&) = delete;

    // The posted pump has read what the display had: watch the descriptor again.
    void pumped();
    void stop();

private:
    void watch();
    void wake();

    const int descriptor_;
    const int wakeDescriptor_;  // an eventfd: pumped() and stop() write to it
    std::function<void()> pump_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace pf
