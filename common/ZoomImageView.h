#pragma once
// A small picture shown enlarged over the whole window: it grows out of the rectangle where it
// sat, turning a quarter turn, until it fills the screen's width (centred, the turned
// proportions kept); a tap shrinks it back and hides the view behind its siblings. Touches do
// nothing while either animation runs (1.0 s each). A start rectangle without height shows the
// picture where it is, without zooming.
//
//   hidden ─showImage─▶ zooming in ("IMAGE SHOW") ─stop─▶ shown ─tap─▶ zooming out ("IMAGE HIDE")
//          ◀──────────────────────────── stop: sent to the back, hidden ◀──────────────┘
// Main thread only.

#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pf {
class ImageView;
}

namespace qv {

class ZoomImageView : public pf::View {
public:
    static constexpr std::string_view kShowAnimation = "IMAGE SHOW";
    static constexpr std::string_view kHideAnimation = "IMAGE HIDE";
    static constexpr double kAnimationSeconds = 1.0;

    // initWithFrame: hidden, clear, with the dimming view as large as the frame.
    static std::shared_ptr<ZoomImageView> initWithFrame(pf::Rect frame);

    // showImage:start: `start` in the view's own coordinates.
    void showImage(const pf::Image& image, pf::Rect start);
    void hideImage();
    // animationDidStop:finished:context:
    void animationDidStop(std::string_view identifier);

    void touchesBegan(const pf::Touches& touches) override;

    const std::shared_ptr<pf::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<pf::View>& bgView() const { return bgView_; }
    bool isCanTouch() const { return isCanTouch_; }
    pf::Rect startRect() const { return startRect_; }

    explicit ZoomImageView(pf::Rect frame);

private:
    void build(pf::Rect frame);
    void animate(std::string_view identifier, pf::AnimationCurve curve, const std::function<void()>& changes);
    // The frame `target` for the image view, whatever its turn.
    void placeImageView(pf::Rect target);

    std::shared_ptr<pf::ImageView> imageView_;
    std::shared_ptr<pf::View> bgView_;
    bool isCanTouch_ = false;
    pf::Rect startRect_;
};

}  // namespace qv
