#include "platform/window/DisplayEventWatch.h"

#include "platform/time/RunLoop.h"

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace pf {

namespace {

// Blocks until `descriptor` is readable or the wake descriptor is written; answers whether the
// descriptor is readable (false after a wake, which is consumed).
bool waitReadable(int descriptor, int wakeDescriptor) {
    pollfd watched[2] = {{wakeDescriptor, POLLIN, 0}, {descriptor, POLLIN, 0}};
    const nfds_t count = descriptor < 0 ? 1 : 2;
    while (::poll(watched, count, -1) < 0) {
        if (errno != EINTR) return false;
    }
    if (watched[0].revents & POLLIN) {
        uint64_t wakes = 0;
        (void)!::read(wakeDescriptor, &wakes, sizeof wakes);
        return false;
    }
    return count == 2 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace

DisplayEventWatch::DisplayEventWatch(int descriptor, std::function<void()> pump)
    : descriptor_(descriptor), wakeDescriptor_(::eventfd(0, EFD_CLOEXEC)), pump_(std::move(pump)) {
    thread_ = std::thread([this] { watch(); });
}

DisplayEventWatch::~DisplayEventWatch() {
    stop();
    if (wakeDescriptor_ >= 0) ::close(wakeDescriptor_);
}

void DisplayEventWatch::watch() {
    while (!stopping_.load()) {
        if (!waitReadable(descriptor_, wakeDescriptor_)) continue;
        RunLoop::main()->post(pump_);
        // The pump reads the descriptor: until it has, only a wake ends the wait.
        (void)waitReadable(-1, wakeDescriptor_);
    }
}

void DisplayEventWatch::wake() {
    const uint64_t one = 1;
    (void)!::write(wakeDescriptor_, &one, sizeof one);
}

void DisplayEventWatch::pumped() { wake(); }

void DisplayEventWatch::stop() {
    if (!thread_.joinable()) return;
    stopping_.store(true);
    wake();
    thread_.join();
}

}  // namespace pf
