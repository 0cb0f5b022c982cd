#pragma once
// The run-time settings fed by server policy and held in memory for the run. Reached as
// commonAppDelegate::settings(). Values may be read and set from any thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Settings {
public:
    // The server's switch of web-link downloads: 1 off, 0 on, -1 not sent yet this run.
    std::atomic<int64_t> disableWebDownload{-1};

    // The folders the server reported read-only, remembered while lists are shown.
    void setReadOnlyPaths(std::vector<std::string> paths);
    // True when the path equals or lies below a remembered read-only folder.
    bool folderIsReadOnly(std::string_view path) const;
    // False when either is empty; a read-only path ending in "/" covers what begins with it,
    // any other covers itself, itself with "/" and what lies below it (not a sibling that
    // merely begins with the same letters).
    static bool hasPrefixPath(std::string_view path, std::string_view readonlyPath);

private:
    mutable std::mutex readOnlyLock_;
    std::vector<std::string> readOnlyPaths_;
};

}  // namespace qv
