/*
 * Places an image column at the left and a scrolling label in what remains. Changes to the parts,
 * the image, the side length or the frame run updateMetrics, which does the whole layout and
 * returns early until both parts and a non-empty size exist.
 */
#include "common/ImageLabel.h"

#include "common/GeometryHelpers.h"

#include "platform/ui/ImageView.h"

#include <algorithm>

namespace qv {

ImageLabel::ImageLabel(pf::Rect frame) : pf::View(frame) {
    // During construction this reaches ImageLabel's own updateMetrics, not an override, and that
    // returns because there is no scroll label yet.
    setImageView(std::make_shared<pf::ImageView>());
    setScrollLabel(std::make_shared<ScrollLabel>());
}

void ImageLabel::setImageView(std::shared_ptr<pf::ImageView> imageView) {
    if (imageView == imageView_) return;
    if (imageView_) imageView_->removeFromSuperview();
    imageView_ = std::move(imageView);
    if (imageView_) addSubview(imageView_);
    updateMetrics();
}

void ImageLabel::setScrollLabel(std::shared_ptr<ScrollLabel> scrollLabel) {
    if (scrollLabel == scrollLabel_) return;
    if (scrollLabel_) scrollLabel_->removeFromSuperview();
    scrollLabel_ = std::move(scrollLabel);
    if (scrollLabel_) addSubview(scrollLabel_);
    updateMetrics();
}

void ImageLabel::setImageSideLength(double length) {
    imageSideLength_ = length;
    updateMetrics();
}

pf::Image ImageLabel::image() const { return imageView_ ? imageView_->image() : pf::Image(); }

void ImageLabel::setImage(const pf::Image& image) {
    if (imageView_) imageView_->setImage(image);
    updateMetrics();
}

void ImageLabel::setFrame(pf::Rect frame) {
    pf::View::setFrame(frame);
    updateMetrics();
}

void ImageLabel::updateMetrics() {
    const pf::Size size = bounds().size;
    if (size.width == 0 || size.height == 0 || !imageView_ || !scrollLabel_) return;
    const pf::Rect area = pf::Rect(0, 0, size.width, size.height).insetBy(kInset, kInset);
    // Zero or less means unset. Bounds of 100 by 24 give an area of 96 by 20, so the side becomes
    // 20 and stays so when the frame grows, until setImageSideLength changes it.
    if (imageSideLength_ <= 0) imageSideLength_ = std::min(area.width(), area.height());
    const pf::Rect column(area.minX(), area.minY(), imageSideLength_, area.height());
    imageView_->setFrame(fitRectWithoutEnlarging(imageView_->image().size(), column));
    scrollLabel_->setFrame(rectInsetLeft(area, imageSideLength_ + kInset));
}

}  // namespace qv
