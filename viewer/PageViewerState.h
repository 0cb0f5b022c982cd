#pragma once
// What the page viewer's screen shares with the work it sends to other threads (page
// downloads, sweeps, neighbour loads): the current page, whether the pages are moving and the
// alerts shown for this page visit. Held by shared pointer, so that work still running after
// the screen closed reads it safely. Every field is an atomic.

#include <atomic>
#include <cstdint>

namespace qv {

struct PageViewerState {
    std::atomic<int64_t> currentPageIndex{0};
    std::atomic<bool> isMoving{false};
    std::atomic<int64_t> currentPageDialogCount{0};
};

}  // namespace qv
