/*
 * Keeps a label's frame and the scroll view's content size in step with the label's text. Changes
 * made through this class end in updateMetrics; after changing the label directly, call it
 * yourself. Having no label is allowed, and gives empty text and a zero content size.
 */
#include "common/ScrollLabel.h"

#include "platform/ui/Label.h"

namespace qv {

ScrollLabel::ScrollLabel(pf::Rect frame) : pf::ScrollView(frame) {
    auto label = std::make_shared<pf::Label>();
    label->setBackgroundColor(pf::Color::clear());
    setLabel(std::move(label));
}

void ScrollLabel::setLabel(std::shared_ptr<pf::Label> label) {
    if (label == label_) return;
    if (label_) label_->removeFromSuperview();
    label_ = std::move(label);
    updateMetrics();
    if (label_) addSubview(label_);
}

std::string ScrollLabel::text() const { return label_ ? label_->text() : std::string(); }

void ScrollLabel::setText(const std::string& text) {
    if (label_) label_->setText(text);
    updateMetrics();
}

pf::Font ScrollLabel::font() const { return label_ ? label_->font() : pf::Font(); }

void ScrollLabel::setFont(const pf::Font& font) {
    if (label_) label_->setFont(font);
    updateMetrics();
}

void ScrollLabel::setFrame(pf::Rect frame) {
    pf::ScrollView::setFrame(frame);
    // An empty frame leaves the last layout in place.
    if (frame.width() != 0 && frame.height() != 0) updateMetrics();
}

void ScrollLabel::updateMetrics() {
    const pf::Size size = label_ ? label_->font().sizeOfText(label_->text()) : pf::Size{};
    setContentSize(size);
    // In a view 40 high, a text 20 high sits at y 10; a text taller than the view gets a negative
    // y and overhangs equally above and below.
    if (label_) label_->setFrame(pf::Rect(0, (bounds().height() - size.height) / 2, size.width, size.height));
}

}  // namespace qv
