/*
 * Keeps the process-wide home path and derives the sandbox folders from it on each call, so a
 * switch takes effect at once. The path is read from the environment on first use and guarded by a
 * mutex; a separate atomic counter tells caches that it was replaced. Disk figures come from the
 * file system unless a test has set them, under a lock of their own. TemporarySandbox swaps the
 * home for a new folder and puts the old one back.
 */
#include "platform/foundation/Sandbox.h"

#include "platform/foundation/FileUtil.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace pf {
namespace {

std::mutex homeLock;
// Guarded by homeLock; empty until first read. Leaked on purpose, as the process-wide state
// is: a thread still working while the process ends may read it after static destruction.
std::string& currentHome() {
    static auto* home = new std::string;
    return *home;
}
std::atomic<uint64_t> homeGeneration{1};

// An empty variable counts as unset. Without either variable the home goes under the system's
// temporary folder.
std::string defaultHome() {
    if (const char* configured = std::getenv("QUORVANE_HOME"); configured && *configured) return configured;
    const char* userHome = std::getenv("HOME");
    std::string base = (userHome && *userHome) ? userHome : std::filesystem::temp_directory_path().string();
    return FileUtil::join(base, ".local/share/quorvane");
}

void switchHome(const std::string& path) {
    {
        std::lock_guard guard(homeLock);
        currentHome() = path;
    }
    // Raised after the path is stored: whoever sees the new number also reads the new home. The
    // other way round, a cache could file the old path under the new number and keep it.
    homeGeneration.fetch_add(1);
}

std::string under(const char* relative) { return FileUtil::join(Sandbox::home(), relative); }

}  // namespace

std::string Sandbox::home() {
    std::lock_guard guard(homeLock);
    std::string& stored = currentHome();
    // The environment is read once and the result kept; this does not raise the generation.
    // Setting an empty home brings the default back on the next call.
    if (stored.empty()) stored = defaultHome();
    return stored;
}

void Sandbox::setHome(const std::string& path) {
    switchHome(path);
    createFolders();
}

uint64_t Sandbox::generation() { return homeGeneration.load(); }

std::string Sandbox::documents() { return under("Documents"); }
std::string Sandbox::library() { return under("Library"); }
std::string Sandbox::caches() { return under("Library/Caches"); }
std::string Sandbox::preferences() { return under("Library/Preferences"); }
std::string Sandbox::tmp() { return under("tmp"); }

namespace {
std::mutex diskSpaceLock;
std::optional<Sandbox::DiskSpace> diskSpaceSet;  // guarded by diskSpaceLock
}  // namespace

std::optional<Sandbox::DiskSpace> Sandbox::diskSpace() {
    {
        // The lock covers just the test figures and is released before the file system is asked.
        std::lock_guard guard(diskSpaceLock);
        if (diskSpaceSet) return diskSpaceSet;
    }
    const std::string folder = documents();
    const auto freeBytes = FileUtil::freeDiskBytes(folder);
    const auto totalBytes = FileUtil::totalDiskBytes(folder);
    if (!freeBytes || !totalBytes) return std::nullopt;
    return DiskSpace{*freeBytes, *totalBytes};
}

void Sandbox::setDiskSpaceForTesting(std::optional<DiskSpace> space) {
    std::lock_guard guard(diskSpaceLock);
    diskSpaceSet = space;
}

bool Sandbox::createFolders(Error* error) {
    // Stops at the first folder that fails; those made before it stay.
    for (const std::string& folder : {documents(), caches(), preferences(), tmp()}) {
        if (!FileUtil::createDirectories(folder, error)) return false;
    }
    return true;
}

// The previous home is read before setHome() replaces it. Nested objects must end in reverse
// order, or an outer home is restored too early.
TemporarySandbox::TemporarySandbox() : previousHome_(Sandbox::home()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-sandbox-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable string, which
    // then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();  // tests cannot run without a home
    path_ = pattern;
    Sandbox::setHome(path_);
}

TemporarySandbox::~TemporarySandbox() {
    // Only switch back: creating folders in the previous home is not the test's business.
    switchHome(previousHome_);
    // Deleted after the switch, so that home() no longer names the folder being removed.
    FileUtil::remove(path_);
}

}  // namespace pf
