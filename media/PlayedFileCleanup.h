#pragma once
// What becomes of a downloaded file's local copy when its player (the audio player or the movie
// player) goes: it is deleted when the user's cache is off or the file is an offline file, and
// stays only when the cache is on and the file came from the server. Only a file below the
// temporary folder is ever deleted; a path elsewhere is noted on stderr and kept.
// Main thread (it reads the per-user record).

#include <optional>
#include <string>

namespace qv {

class PlayedFileCleanup {
public:
    PlayedFileCleanup() = delete;

    static bool mustDelete(bool isOffline);
    // Applies the rule to the file at `path` (nothing: no file).
    static void afterPlaying(const std::optional<std::string>& path, bool isOffline);
};

}  // namespace qv
