/*
 * Writes the reduced copies of a page image and lets one queued caller at a time do so, choosing
 * the next by its distance from the page being viewed. A caller joins the list and claims the turn
 * under the mutex, does the image work outside it, then gives the turn back and wakes the others.
 * A direct call to generateAll goes past this queue.
 */
#include "viewer/DerivedPageImages.h"

#include "viewer/ImageThumbView.h"

#include "common/GeometryHelpers.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qv {

DerivedPageImages::DerivedPageImages(std::shared_ptr<PdfPageFiles> files, std::shared_ptr<PageViewerState> state,
                                     bool makeThumbs, double screenWidth)
    : files_(std::move(files)), state_(std::move(state)), makeThumbs_(makeThumbs), screenWidth_(screenWidth) {}

int64_t DerivedPageImages::findNearestWaitingWorker() const {
    int64_t best = -1;
    int64_t bestDistance = INT_MAX;
    const int64_t current = state_->currentPageIndex.load();
    for (const int64_t page : waitingWorkers_) {
        const int64_t distance = std::llabs(current - page);
        // The strict comparison keeps the earlier arrival: with current page 5 and pages 7 and 3
        // waiting in that order, both are 2 away and 7 stays chosen. An empty list gives -1.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = page;
        }
    }
    return best;
}

void DerivedPageImages::generateAllInBackground(const pf::Image& image, int64_t index) {
    {
        std::unique_lock lock(mutex_);
        waitingWorkers_.push_back(index);
        nearestWaitingWorker_ = findNearestWaitingWorker();
        const auto myTurn = [&] {
            nearestWaitingWorker_ = findNearestWaitingWorker();
            return generateAllWorkerCount_ == 0 && nearestWaitingWorker_ == index;
        };
        while (!myTurn()) turn_.waitUntil(lock, pf::Clock::currentTime() + kPollSeconds, myTurn);
        std::erase(waitingWorkers_, index);
        nearestWaitingWorker_ = findNearestWaitingWorker();
        ++generateAllWorkerCount_;
    }
    // The mutex is free during the slow work, so other threads can still join the list; the raised
    // count is what keeps them from starting.
    generateAll(image, index);
    {
        std::lock_guard lock(mutex_);
        --generateAllWorkerCount_;
    }
    turn_.notifyAll();
}

pf::Size DerivedPageImages::lowQualitySize(pf::Size imageSize) const {
    // The longer side sets the scale: with a screen width of 320, a 600 × 800 page becomes 240 ×
    // 320.
    return aspectFitRectInRect(imageSize, {0, 0, screenWidth_, screenWidth_}).size;
}

void DerivedPageImages::generateAll(const pf::Image& image, int64_t index) {
    if (!image) return;  // unreadable bytes: nothing is written, the page stays busy
    if (makeThumbs_) {
        const pf::Size thumb = ImageThumbView::thumbSizeOfImageSize(image.size());
        writeImagePNG(resizeImage(image, thumb), files_->thumbFilePathAtIndex(index));
    }
    writeImageJPEG(resizeImage(image, lowQualitySize(image.size())), files_->lowQualityFilePathAtIndex(index), kLowQuality);
}

std::vector<int64_t> DerivedPageImages::waitingWorkers() const {
    std::lock_guard lock(mutex_);
    return waitingWorkers_;
}

bool DerivedPageImages::isGenerating() const {
    std::lock_guard lock(mutex_);
    return generateAllWorkerCount_ > 0;
}

}  // namespace qv
