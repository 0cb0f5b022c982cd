#pragma once
// The application's sandbox: one home folder holding Documents, Library (with Caches and
// Preferences) and tmp. The home is $QUORVANE_HOME, else ~/.local/share/quorvane;
// tests point it at a temporary folder with TemporarySandbox.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pf {

class Sandbox {
public:
    static std::string home();
    // Switches the home (creating its folders); later calls of every accessor use it.
    static void setHome(const std::string& path);
    // Counts home changes, so that caches of paths can notice a switch.
    static uint64_t generation();

    static std::string documents();
    static std::string library();
    static std::string caches();
    static std::string preferences();
    static std::string tmp();

    // Creates the standard folders under the current home.
    static bool createFolders(Error* error = nullptr);

    // Free and total bytes of the file system holding the sandbox's documents; nothing when
    // unreadable. A test may set the two figures (nothing: the file system's again).
    struct DiskSpace {
        uint64_t freeBytes = 0;
        uint64_t totalBytes = 0;
    };
    static std::optional<DiskSpace> diskSpace();
    static void setDiskSpaceForTesting(std::optional<DiskSpace> space);
};

// A fresh sandbox in a new temporary folder for the lifetime of the object; the previous
// home comes back and the folder is deleted on destruction. For tests.
class TemporarySandbox {
public:
    TemporarySandbox();
    ~TemporarySandbox();
    TemporarySandbox(const TemporarySandbox&) = delete;
    TemporarySandbox& operator=(const TemporarySandbox&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previousHome_;
};

}  // namespace pf
