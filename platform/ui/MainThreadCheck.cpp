/*
 * Prints the operation's name and aborts when called off the main thread, flushing first because
 * abort need not.
 */
#include "platform/ui/MainThreadCheck.h"

#include "platform/time/RunLoop.h"

#include <cstdio>
#include <cstdlib>

namespace pf {

void MainThreadCheck::require(const char* operation) {
    if (RunLoop::isMainThread()) return;
    std::fprintf(stderr, "pf::ui: %s called off the main thread\n", operation);
    std::fflush(stderr);
    std::abort();
}

}  // namespace pf
