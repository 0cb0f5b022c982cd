#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextEditing.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
constexpr double kLinePadding = 5;  // left and right of each line, as the platform's text container

void postTextViewNotification(std::string_view name, const TextView* view) {
    NotificationCenter::defaultCenter().post(std::string(name), view);
}
}  // namespace

TextView::TextView(Rect frame) : ScrollView(frame) {
    setBackgroundColor(Color(Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}));
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    selection_ = {utf16Length(text_), 0};
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setMaximumNumberOfLines(int lines) {
    maximumNumberOfLines_ = std::max(lines, 0);
    updateContentSize();
    setNeedsDisplay();
}

// The layout of the text: cut after the maximum line count, when there is one.
TextLayout TextView::textLayout() const {
    TextLayout layout;
    layout.alignment = alignment_;
    if (maximumNumberOfLines_ > 0) {
        layout.numberOfLines = maximumNumberOfLines_;
        layout.lineBreakMode = LineBreakMode::TruncateTail;
    }
    return layout;
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable) resignFirstResponder();
}

void TextView::setSelectedRange(TextRange range) {
    selection_ = TextEditing::clamped(text_, range);
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    return ScrollView::becomeFirstResponder();
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    return ScrollView::resignFirstResponder();
}

void TextView::didBecomeFirstResponder() {
    editing_ = true;
    Keyboard::show();
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    postTextViewNotification(kTextViewTextDidBeginEditingNotification, this);
}

void TextView::didResignFirstResponder() {
    editing_ = false;
    if (!View::isTransferringFirstResponder()) Keyboard::hide();
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    postTextViewNotification(kTextViewTextDidEndEditingNotification, this);
}

bool TextView::replace(TextRange range, const std::string& replacement) {
    if (!editing_) return false;
    range = TextEditing::clamped(text_, range);
    auto d = delegate();
    if (d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
    text_ = TextEditing::replaced(text_, range, replacement);
    selection_ = TextEditing::clamped(text_, {range.location + utf16Length(replacement), 0});
    updateContentSize();
    setNeedsDisplay();
    if (d) d->textViewDidChange(*this);
    postTextViewNotification(kTextViewTextDidChangeNotification, this);
    return true;
}

bool TextView::insertText(const std::string& text) { return replace(selection_, text); }

bool TextView::deleteBackward() {
    const auto range = TextEditing::rangeToDeleteBackward(text_, selection_);
    return range && replace(*range, {});
}

void TextView::touchesEnded(const Touches&) {
    if (editable_) becomeFirstResponder();
}

void TextView::updateContentSize() {
    const Size fitting = sizeThatFits({bounds().width(), 0});
    setContentSize({bounds().width(), fitting.height});
}

Size TextView::sizeThatFits(Size size) const {
    const double width = std::max(0.0, size.width - textContainerInset_.left - textContainerInset_.right - 2 * kLinePadding);
    const std::string measured = text_.empty() ? " " : text_;
    const Rect used = font_.boundingRect(measured, Size{width, 0}, textLayout());
    return {size.width, std::ceil(used.height()) + textContainerInset_.top + textContainerInset_.bottom};
}

void TextView::draw(GraphicsContext& context, Rect bounds) const {
    if (text_.empty()) return;
    const double x = textContainerInset_.left + kLinePadding;
    const double width = bounds.width() - x - textContainerInset_.right - kLinePadding;
    const TextLayout layout = textLayout();
    // The whole text in content coordinates; the bounds origin is the scroll offset.
    context.drawText(text_, Rect(x, textContainerInset_.top, width, std::max(bounds.maxY(), contentSize().height)), font_,
                     textColor_, layout);
}

std::string TextView::dumpState() const {
    std::string state = ScrollView::dumpState();
    if (!editable_) state += state.empty() ? "readonly" : " readonly";
    if (editing_) state += state.empty() ? "editing" : " editing";
    return state;
}

}  // namespace pf
