#pragma once
// The paged preview of a net-print registration: one page per preview picture, each a zooming
// page (up to 2.4 times) with the picture fitted to the screen, 40 points of black between
// pages; the title counts pages ("2 / 5"); the bottom tool bar's previous and next buttons turn
// one page when the pages stand still; a tap shows or hides the bars. The models are the
// grid's: a picture arriving while the page is shown appears at once (refreshModel). Leaving
// the screen keeps the list from reloading on its next appearance. Main thread only.

#include "screens/QVViewController.h"

#include "platform/ui/ScrollViewDelegate.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {
class Button;
class ImageView;
class ScrollView;
class Toolbar;
}  // namespace pf

namespace qv {

class NetPrintPhotoModel;

class NetPrintPhotoShowViewController : public QVViewController, public pf::ScrollViewDelegate {
public:
    static constexpr double kPageGap = 40;
    static constexpr double kMaximumZoom = 2.4;
    static constexpr double kToolbarHeight = 44;

    // initWithDataArray:
    static std::shared_ptr<NetPrintPhotoShowViewController> create(std::vector<std::shared_ptr<NetPrintPhotoModel>> models);

    void scrollToIndex(int64_t index);
    void refreshModel(int64_t index, const NetPrintPhotoModel& model);
    void previousAction();
    void nextAction();
    void TapOneClick();
    void willPopViewControllerAnimated() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView& scrollView) override;

    const std::shared_ptr<pf::ScrollView>& scroll() const { return scroll_; }
    const std::shared_ptr<pf::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<pf::Button>& previousButton() const { return previousButton_; }
    const std::shared_ptr<pf::Button>& nextButton() const { return nextButton_; }
    std::shared_ptr<pf::ImageView> pageImage(int64_t index) const;

private:
    NetPrintPhotoShowViewController() = default;
    struct Page;
    double pageStride() const;
    int64_t pageCount() const { return static_cast<int64_t>(showThumbnails_.size()); }
    // The page the pages stand still at, or -1 while they move.
    int64_t restingPage() const;
    void showCounter(int64_t pageNumber);
    void buildToolbar(double width, double height, double bottomBar);
    void fitPicture(Page& page, const NetPrintPhotoModel& model) const;

    std::vector<std::shared_ptr<NetPrintPhotoModel>> showThumbnails_;
    std::shared_ptr<pf::ScrollView> scroll_;
    std::shared_ptr<pf::Toolbar> toolbar_;
    std::shared_ptr<pf::View> bottomFill_;
    std::shared_ptr<pf::Button> previousButton_;
    std::shared_ptr<pf::Button> nextButton_;
    std::vector<std::shared_ptr<Page>> pages_;
};

}  // namespace qv
