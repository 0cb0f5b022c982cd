/*
 * Keeps a per-thread stack of reasons why the thread may not turn a run loop; in checking builds
 * checkTurn stops the process when one is in force. LoopTurnBan objects and NoTurnMutex both go
 * through enter and leave, which must pair up on one thread.
 */
#include "platform/time/LoopTurnBan.h"

#include <cstdio>
#include <cstdlib>

namespace pf {

namespace {

// The calling thread's bans, innermost last; deeper ones than the table holds are counted and
// named by the deepest kept.
constexpr int kNamedBans = 16;
thread_local int banDepth = 0;
thread_local const char* banReasons[kNamedBans] = {};

}  // namespace

LoopTurnBan::LoopTurnBan(const char* reason) { enter(reason); }

LoopTurnBan::~LoopTurnBan() { leave(); }

void LoopTurnBan::enter(const char* reason) {
    if (banDepth < kNamedBans) banReasons[banDepth] = reason;
    ++banDepth;
}

void LoopTurnBan::leave() {
    if (banDepth > 0) --banDepth;
}

const char* LoopTurnBan::current() {
    if (banDepth == 0) return nullptr;
    // Past 16 nested bans the last slot answers: depth 3 reads index 2, depth 18 reads index 15.
    const char* reason = banReasons[(banDepth < kNamedBans ? banDepth : kNamedBans) - 1];
    return reason ? reason : "a ban";
}

void LoopTurnBan::checkTurn([[maybe_unused]] const char* turn) {
#if defined(QV_MAIN_THREAD_CHECKS) && QV_MAIN_THREAD_CHECKS
    const char* reason = current();
    if (reason == nullptr) return;
    std::fprintf(stderr,
                 "pf::RunLoop: %s turned a run loop inside %s: a due timer or posted task would run "
                 "there (a lock held, an object being destroyed)\n",
                 turn, reason);
    std::fflush(stderr);
    std::abort();
#endif
}

}  // namespace pf
