#pragma once
// The main menu's 3-D cube of six functions. Until the cube is drawn, this view is a plain
// dark panel with the members the menu calls: its drawing timer only records whether it
// runs, and a texture refresh is counted. Its class check of a chosen function's network
// need is the one the menu's list route uses too.
// Main thread only.

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

namespace qv {

class CubeMenuOpenGLViewDelegate;
class CubeMenuViewDelegate;

class CubeMenuOpenGLView : public pf::View {
public:
    // Face numbers (also the list items' menu indexes of the six cube functions).
    enum Face : int64_t { kFaceAlbum = 0, kFaceMemo = 1, kFaceRecorder = 2, kFaceShare = 3, kFaceCalendar = 4,
                          kFacePhoneBook = 5 };
    static constexpr double kDefaultAnimationInterval = 1.0 / 60;

    explicit CubeMenuOpenGLView(pf::Rect frame);

    // The calendar and the phone book need the network: for them the answer is whether it can
    // be reached, after the network alert when it cannot. Every other face passes.
    static bool checkNetworkStatusOnSelect(int64_t face);

    std::shared_ptr<CubeMenuOpenGLViewDelegate> delegateC() const { return delegateC_.lock(); }
    void setDelegateC(std::weak_ptr<CubeMenuOpenGLViewDelegate> delegate) { delegateC_ = std::move(delegate); }
    std::shared_ptr<CubeMenuViewDelegate> parentView() const { return parentView_.lock(); }
    void setParentView(std::weak_ptr<CubeMenuViewDelegate> parent) { parentView_ = std::move(parent); }
    double animationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }

    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    // Rebuilds the face textures.
    void refreshImage() { ++refreshImageCalls_; }
    int refreshImageCalls() const { return refreshImageCalls_; }

private:
    std::weak_ptr<CubeMenuOpenGLViewDelegate> delegateC_;
    std::weak_ptr<CubeMenuViewDelegate> parentView_;
    double animationInterval_ = kDefaultAnimationInterval;
    bool animating_ = false;
    int refreshImageCalls_ = 0;
};

}  // namespace qv
