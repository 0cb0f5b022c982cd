#pragma once
// Names of imported photos and movies and of saved recordings: the local time as "yyyyMMddHHmmss_SSS", unique in the
// process. A name handed out to any thread is never handed out again: when the current
// millisecond is taken, the next free one is used, so two items imported in the same
// millisecond (or while the clock steps back) never replace each other on the server.
// Any thread.

#include <cstdint>
#include <string>

namespace qv {

class PhotoFileNames {
public:
    PhotoFileNames() = delete;

    // The next free name at the time of pf::Clock.
    static std::string next();
    // The name at a given millisecond since 1970, as next() forms it.
    static std::string nameAt(int64_t millisecondsSince1970);
    // Forgets the names handed out, as a new process would (tests: each begins on a clock of its own).
    static void forgetHandedOutForTesting();
};

}  // namespace qv
