/*
 * Splits the text area of an ImageLabel between a title and the scrolling text, by letting the
 * base class lay out first and then halving the result.
 */
#include "common/Image2Label.h"

#include "platform/ui/Label.h"

namespace qv {

Image2Label::Image2Label(pf::Rect frame) : ImageLabel(frame) { setTitleLabel(std::make_shared<pf::Label>()); }

void Image2Label::setTitleLabel(std::shared_ptr<pf::Label> label) {
    if (label == titleLabel_) return;
    if (titleLabel_) titleLabel_->removeFromSuperview();
    titleLabel_ = std::move(label);
    if (titleLabel_) addSubview(titleLabel_);
    updateMetrics();
}

void Image2Label::setTitleText(const std::string& text) {
    if (titleLabel_) titleLabel_->setText(text);
}

void Image2Label::updateMetrics() {
    // The base layout must run first: it restores the scroll label's full height, which the
    // halving below starts from. A height of 40 gives two labels of 20.
    ImageLabel::updateMetrics();
    const pf::Size size = bounds().size;
    if (!titleLabel_ || titleLabel_->text().empty() || size.width == 0 || size.height == 0) return;
    const pf::Rect text = scrollLabel()->frame();
    const double half = text.height() / 2;
    titleLabel_->setFrame(pf::Rect(text.minX(), text.minY(), text.width(), half));
    scrollLabel()->setFrame(pf::Rect(text.minX(), text.minY() + half, text.width(), half));
}

}  // namespace qv
