/*
 * Edits and draws a scrolling text of many lines. Typing and deleting pass through replace(),
 * which asks the delegate, changes text_ and then brings layout_ into step with it; layout_ is
 * shared by measuring and drawing, so its style is matched before use. Without a line limit, text
 * is laid out down to the visible bottom, and further as scrolling, resizing or drawing asks for
 * more. With a limit, measuring and drawing leave layout_ aside and both take the cut text through
 * textLayout().
 */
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
    // The same object also receives the scroll callbacks. If it is already gone, lock() gives null
    // and the base class gets an empty pointer.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    // A long text is looked through once: its length and whether it is valid as it stands.
    const auto validUnits = validUtf16Length(text_);
    selection_ = {validUnits ? *validUnits : utf16Length(text_), 0};
    if (validUnits) {
        layout_.setValidText(laidOutText());
    } else {
        layout_.setText(laidOutText());
    }
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setMaximumNumberOfLines(int lines) {
    // Zero means no limit, and negative counts become zero.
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

void TextView::setFont(Font font) {
    font_ = std::move(font);
    updateContentSize();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    updateContentSize();
}

void TextView::setTextContainerInset(EdgeInsets insets) {
    textContainerInset_ = insets;
    updateContentSize();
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
    // The selection stays where it was, so editing resumes at the old caret.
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
    // Kept in a local so the delegate that agreed to the change is the one told of it, and stays
    // alive until then.
    auto d = delegate();
    if (d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
    const bool wasEmpty = text_.empty();
    // Must be taken from the old text, before the next line replaces it. The layout needs a byte
    // offset: in "héllo", UTF-16 location 2 is byte 3, as é takes two bytes in UTF-8.
    const size_t changeStart = utf16PrefixBytes(text_, range.location);
    text_ = TextEditing::replaced(text_, range, replacement);
    selection_ = TextEditing::clamped(text_, {range.location + utf16Length(replacement), 0});
    // An empty text is laid out as a space, so a change from or to empty cannot build on what
    // layout_ holds and the text is set anew.
    if (wasEmpty || text_.empty()) layout_.setText(laidOutText());
    else layout_.replaceText(text_, changeStart);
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

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateContentSize();  // a new width lays the text out anew
}

// Scrolling moves bounds().maxY(), so more text may have to be laid out and the content height can
// change.
void TextView::didScroll() { updateContentSize(); }

// The space gives an empty text the height of one line. The view points into text_, so it must not
// be kept past a change of it.
std::string_view TextView::laidOutText() const { return text_.empty() ? std::string_view(" ") : std::string_view(text_); }

double TextView::textWidth(double viewWidth) const {
    // A view 320 wide with insets of 8 on both sides leaves 320 - 16 - 10 = 294; a view too narrow
    // gives 0.
    return std::max(0.0, viewWidth - textContainerInset_.left - textContainerInset_.right - 2 * kLinePadding);
}

void TextView::matchLayoutStyle() const { layout_.setStyle(font_, alignment_, textWidth(bounds().width())); }

void TextView::updateContentSize() {
    if (maximumNumberOfLines_ > 0) {
        setContentSize({bounds().width(), sizeThatFits({bounds().width(), 0}).height});
        return;
    }
    matchLayoutStyle();
    // The visible bottom in text coordinates: scrolled by 1000 in a view 480 high with a top inset
    // of 8, it is 1472. Stopping there spares a long text a full layout.
    layout_.layoutThrough(bounds().maxY() - textContainerInset_.top);
    setContentSize({bounds().width(), std::ceil(layout_.height()) + textContainerInset_.top + textContainerInset_.bottom});
}

Size TextView::sizeThatFits(Size size) const {
    const double width = textWidth(size.width);
    // A cut text (a cell's few lines) is short on screen: measured whole, as it is drawn.
    if (maximumNumberOfLines_ > 0) {
        const Rect used = font_.boundingRect(std::string(laidOutText()), Size{width, 0}, textLayout());
        return {size.width, std::ceil(used.height()) + textContainerInset_.top + textContainerInset_.bottom};
    }
    matchLayoutStyle();
    double height = 0;
    // At the current width the shared layout is completed and its work kept. For another width a
    // temporary one measures, so that layout_ keeps the width drawing needs.
    if (width == layout_.width()) {
        layout_.layoutAll();
        height = layout_.height();
    } else {
        TextLayoutManager measuring;
        measuring.setStyle(font_, alignment_, width);
        measuring.setText(laidOutText());
        measuring.layoutAll();
        height = measuring.height();
    }
    return {size.width, std::ceil(height) + textContainerInset_.top + textContainerInset_.bottom};
}

void TextView::draw(GraphicsContext& context, Rect bounds) const {
    if (text_.empty()) return;
    if (maximumNumberOfLines_ > 0) {
        const double x = textContainerInset_.left + kLinePadding;
        const double width = bounds.width() - x - textContainerInset_.right - kLinePadding;
        const TextLayout layout = textLayout();
        // The whole text in content coordinates; the bounds origin is the scroll offset.
        context.drawText(text_, Rect(x, textContainerInset_.top, width, std::max(bounds.maxY(), contentSize().height)), font_,
                         textColor_, layout);
        return;
    }
    // Content coordinates: the bounds origin is the scroll offset.
    const Point origin{textContainerInset_.left + kLinePadding, textContainerInset_.top};
    matchLayoutStyle();
    layout_.layoutThrough(bounds.maxY() - origin.y);
    // The band passed is the visible part in text coordinates, such as 992 to 1472 for bounds from
    // 1000 to 1480 and a top inset of 8.
    context.drawLaidOutText(layout_, origin, bounds.minY() - origin.y, bounds.maxY() - origin.y, textColor_);
}

std::string TextView::dumpState() const {
    std::string state = ScrollView::dumpState();
    // These words follow those of the scroll view, with a space only when something stands before
    // them.
    if (!editable_) state += state.empty() ? "readonly" : " readonly";
    if (editing_) state += state.empty() ? "editing" : " editing";
    return state;
}

}  // namespace pf
