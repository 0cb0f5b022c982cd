#pragma once
// A stretch of a thread in which turning a run loop is forbidden: while a lock is held, or while
// an object is being destroyed. A run loop turned there runs whatever timer or posted task is
// due inside that stretch: one that asks for the held lock waits on its own thread for ever
// (the main thread hangs), one that reaches the object being destroyed finds it half gone.
//
// A ban lasts as long as its LoopTurnBan (or the hold of a NoTurnMutex) on the thread that made
// it; bans nest. In debug and test builds (QV_MAIN_THREAD_CHECKS, like the screens' main-thread
// check) RunLoop stops the process at once when a run loop is turned under a ban, naming the
// ban and the turn, so that such a knot fails its test instead of hanging a person's client.
// Release builds keep the count and check nothing.
//
// Threads: every ban belongs to the calling thread; nothing is shared.

namespace pf {

class LoopTurnBan {
public:
    // `reason` names the stretch ("the shell objects' lock"); it must outlive the ban.
    explicit LoopTurnBan(const char* reason);
    ~LoopTurnBan();
    LoopTurnBan(const LoopTurnBan&) = delete;
    LoopTurnBan& operator=(const LoopTurnBan&) = delete;

    // For locks whose holder is banned (NoTurnMutex): the same as a LoopTurnBan's life.
    static void enter(const char* reason);
    static void leave();

    // The innermost ban of the calling thread; nullptr when it may turn its loops.
    static const char* current();
    // Stops the process, naming `turn` and the ban, when the calling thread is banned and this
    // build checks; nothing otherwise.
    static void checkTurn(const char* turn);
};

}  // namespace pf
