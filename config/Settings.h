#pragma once
// The run-time settings fed by server policy and held in memory for the run. Reached as
// commonAppDelegate::settings(). Values may be read and set from any thread.

#include <atomic>
#include <cstdint>

namespace qv {

class Settings {
public:
    // The server's switch of web-link downloads: 1 off, 0 on, -1 not sent yet this run.
    std::atomic<int64_t> disableWebDownload{-1};
};

}  // namespace qv
