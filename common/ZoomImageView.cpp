/*
 * Moves one image view between a start rectangle and a quarter-turned, screen-wide placement.
 * showImage and hideImage hand their end state to animate as a closure, placeImageView turns a
 * target rectangle into centre and bounds, and animationDidStop finishes each run. startRect_
 * carries the way back, so hideImage relies on an earlier showImage.
 */
#include "common/ZoomImageView.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ImageView.h"

#include <cmath>
#include <numbers>

namespace qv {

ZoomImageView::ZoomImageView(pf::Rect frame) : pf::View(frame) {}

std::shared_ptr<ZoomImageView> ZoomImageView::initWithFrame(pf::Rect frame) {
    auto view = std::make_shared<ZoomImageView>(frame);
    view->build(frame);
    return view;
}

void ZoomImageView::build(pf::Rect frame) {
    setBackgroundColor(pf::Color::clear());
    setUserInteractionEnabled(true);
    setHidden(true);
    bgView_ = std::make_shared<pf::View>(pf::Rect(0, 0, frame.width(), frame.height()));
    bgView_->setBackgroundColor(pf::Color(0, 0, 0, 0.5));
    // Added before the image view, so the dimming lies beneath the picture.
    addSubview(bgView_);
    imageView_ = std::make_shared<pf::ImageView>();
    addSubview(imageView_);
}

void ZoomImageView::showImage(const pf::Image& image, pf::Rect start) {
    if (auto* parent = superviewPointer()) parent->bringSubviewToFront(this);
    setHidden(false);
    imageView_->setTransform(pf::AffineTransform());
    placeImageView(start);
    startRect_ = start;
    imageView_->setImage(image);
    animate(kShowAnimation, pf::AnimationCurve::EaseOut, [this, start] {
        if (start.height() <= 0) return;  // no proportions to keep: the picture stays where it is
        imageView_->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 2));
        const double turnedWidth = start.height();
        const double turnedHeight = start.width();
        const double width = pf::Screen::main().bounds().size.width;
        // A 60 x 40 start on a 320 x 568 screen is 40 x 60 once turned: the height is 60 * 320 /
        // 40 = 480 and the top (568 - 480) / 2 = 44.
        const double height = turnedHeight * width / turnedWidth;
        placeImageView(pf::Rect(0, (pf::Screen::main().bounds().size.height - height) / 2, width, height));
    });
    isCanTouch_ = false;
}

void ZoomImageView::hideImage() {
    animate(kHideAnimation, pf::AnimationCurve::EaseIn, [this] {
        // Reset first, because placeImageView reads the transform to decide whether width and
        // height change places.
        imageView_->setTransform(pf::AffineTransform());
        placeImageView(startRect_);
    });
    isCanTouch_ = false;
}

void ZoomImageView::animate(std::string_view identifier, pf::AnimationCurve curve, const std::function<void()>& changes) {
    pf::Animation::beginAnimations(std::string(identifier));
    pf::Animation::setAnimationDuration(kAnimationSeconds);
    pf::Animation::setAnimationCurve(curve);
    std::weak_ptr<ZoomImageView> weak = std::static_pointer_cast<ZoomImageView>(shared_from_this());
    // The handler keeps only a view of the identifier's characters, so callers must pass text that
    // outlives the animation, as the two constants do.
    pf::Animation::setAnimationDidStop([weak, identifier] {
        if (auto self = weak.lock()) self->animationDidStop(identifier);
    });
    changes();
    pf::Animation::commitAnimations();
}

void ZoomImageView::placeImageView(pf::Rect target) {
    // A quarter-turned view covers the target with its width and height exchanged.
    const pf::AffineTransform& turn = imageView_->transform();
    // The turn is computed from floating-point pi, so its terms are compared by size, not tested
    // for zero.
    const bool turned = std::abs(turn.b) > std::abs(turn.a);
    imageView_->setCenter({target.midX(), target.midY()});
    imageView_->setBounds(pf::Rect(0, 0, turned ? target.height() : target.width(), turned ? target.width() : target.height()));
}

void ZoomImageView::animationDidStop(std::string_view identifier) {
    if (identifier == kHideAnimation) {
        if (auto* parent = superviewPointer()) parent->sendSubviewToBack(this);
        setHidden(true);
    }
    isCanTouch_ = true;
}

void ZoomImageView::touchesBegan(const pf::Touches& /*touches*/) {
    if (isCanTouch_) hideImage();
}

}  // namespace qv
