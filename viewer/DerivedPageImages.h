#pragma once
// The smaller images made beside every page file: the strip's thumbnail (PNG, the page fitted
// into 80 × 80) and the low-quality copy the page views show first (JPEG of quality 0.5,
// fitted into a square of the screen's width). One page at a time: a download thread waits for
// its turn, and of the pages waiting the one nearest to the current page goes first (the one
// that arrived first among equals). The current page is read at every check, so a swipe
// reorders the waiting pages at once.
//
//   wait: join the list ─▶ until no one generates and this page is the nearest: check again
//         every 0.01 s on pf::Clock (or when the turn is released) ─▶ leave the list, claim
//         the turn ─▶ generate ─▶ release the turn
//
// Thread-safe: one mutex guards the turn, the waiting list and the nearest page.

#include "viewer/PageViewerState.h"
#include "viewer/PdfPageFiles.h"

#include "platform/graphics/Image.h"
#include "platform/time/ClockCondition.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qv {

class DerivedPageImages {
public:
    static constexpr double kPollSeconds = 0.01;
    static constexpr double kLowQuality = 0.5;

    DerivedPageImages(std::shared_ptr<PdfPageFiles> files, std::shared_ptr<PageViewerState> state, bool makeThumbs,
                      double screenWidth);
    virtual ~DerivedPageImages() = default;

    // generateAllInBackgroundForImage:atIndex: — waits for the turn, then generates.
    void generateAllInBackground(const pf::Image& image, int64_t index);
    // generateAllForImage:atIndex: — at once: the thumbnail, then the low-quality copy.
    virtual void generateAll(const pf::Image& image, int64_t index);
    // Target size of the low-quality copy of an image of that size.
    pf::Size lowQualitySize(pf::Size imageSize) const;

    // For tests: the pages waiting, in arrival order, and whether a page is generating.
    std::vector<int64_t> waitingWorkers() const;
    bool isGenerating() const;

private:
    int64_t findNearestWaitingWorker() const;  // caller holds mutex_

    std::shared_ptr<PdfPageFiles> files_;
    std::shared_ptr<PageViewerState> state_;
    bool makeThumbs_;
    double screenWidth_;
    mutable std::mutex mutex_;
    pf::ClockCondition turn_{mutex_};
    int64_t generateAllWorkerCount_ = 0;
    std::vector<int64_t> waitingWorkers_;
    int64_t nearestWaitingWorker_ = -1;
};

}  // namespace qv
