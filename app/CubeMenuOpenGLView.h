#pragma once
// The main menu's 3-D cube of six functions. Until the cube is drawn, this view is a plain
// dark panel with the members the menu calls: starting and stopping its drawing timer and
// refreshing its textures do nothing yet. Its class check of a chosen function's network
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

    void startAnimation() {}
    void stopAnimation() {}
    // Rebuilds the face textures.
    void refreshImage() {}

private:
    std::weak_ptr<CubeMenuOpenGLViewDelegate> delegateC_;
    std::weak_ptr<CubeMenuViewDelegate> parentView_;
    double animationInterval_ = kDefaultAnimationInterval;
};

}  // namespace qv
