/*
 * Keeps a row of segments and derives their rectangles on demand from the bounds and the fixed
 * widths. Drawing, hit testing and marker layout share that one calculation, so what is drawn,
 * tapped and labelled stays aligned. The selection is an index into the segment list, which
 * insertion and removal shift so that it follows the same segment. Taps send value changed, while
 * selection by code does not.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace pf {

namespace {
constexpr double kDisabledSegmentsAlpha = 0.45;
const Color kTint = Color::fromRgb255(0, 122, 255);
constexpr double kHeight = 29;
constexpr double kTitlePadding = 24;
}  // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> titles) {
    for (auto& title : titles) segments_.push_back({std::move(title), {}, true, 0, nullptr});
    // Sizing comes after the loop because the fitting size depends on the contents and number of
    // segments.
    sizeToFit();
}

SegmentedControl::SegmentedControl(std::vector<Image> images) {
    for (auto& image : images) segments_.push_back({{}, std::move(image), true, 0, nullptr});
    sizeToFit();
}

void SegmentedControl::setSelectedSegmentIndex(int64_t index) {
    // The comparison is signed, so negative indices are caught as well and stored as kNoSegment.
    selected_ = (index >= 0 && index < static_cast<int64_t>(segments_.size())) ? index : kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, size_t index, bool) {
    // An index past the end appends the segment.
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<ptrdiff_t>(index), Segment{title, {}, true, 0, nullptr});
    // Keeps the same segment selected: with 1 selected, inserting at 1 moves the selection to 2.
    // No selection is -1, which is below every index and so stays put.
    if (selected_ >= static_cast<int64_t>(index)) ++selected_;
}

void SegmentedControl::insertSegmentWithImage(const Image& image, size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<ptrdiff_t>(index), Segment{{}, image, true, 0, nullptr});
    if (selected_ >= static_cast<int64_t>(index)) ++selected_;
}

void SegmentedControl::removeSegmentAtIndex(size_t index, bool) {
    if (index >= segments_.size()) return;
    // The marker is also a subview of the control, so erasing the segment alone would leave it in
    // the view tree.
    if (segments_[index].marker) segments_[index].marker->removeFromSuperview();
    segments_.erase(segments_.begin() + static_cast<ptrdiff_t>(index));
    // Removing the selected segment clears the selection; removing an earlier one shifts it, so 2
    // becomes 1 when segment 0 goes.
    if (selected_ == static_cast<int64_t>(index)) selected_ = kNoSegment;
    else if (selected_ > static_cast<int64_t>(index)) --selected_;
}

void SegmentedControl::removeAllSegments() {
    // Markers must leave the view tree before clear() drops the list's references to them.
    for (const auto& segment : segments_) {
        if (segment.marker) segment.marker->removeFromSuperview();
    }
    segments_.clear();
    selected_ = kNoSegment;
}

std::string SegmentedControl::titleForSegmentAtIndex(size_t index) const {
    return index < segments_.size() ? segments_[index].title : std::string{};
}

void SegmentedControl::setTitle(const std::string& title, size_t index) {
    if (index < segments_.size()) segments_[index].title = title;
}

Image SegmentedControl::imageForSegmentAtIndex(size_t index) const {
    return index < segments_.size() ? segments_[index].image : Image{};
}

void SegmentedControl::setImage(const Image& image, size_t index) {
    if (index < segments_.size()) segments_[index].image = image;
}

bool SegmentedControl::isEnabledForSegmentAtIndex(size_t index) const {
    return index < segments_.size() && segments_[index].enabled;
}

void SegmentedControl::setEnabled(bool enabled, size_t index) {
    if (index < segments_.size()) segments_[index].enabled = enabled;
}

double SegmentedControl::widthForSegmentAtIndex(size_t index) const {
    return index < segments_.size() ? segments_[index].width : 0;
}

void SegmentedControl::setWidth(double width, size_t index) {
    // A negative width becomes 0, which puts the segment back among those sharing the free space.
    if (index < segments_.size()) segments_[index].width = std::max(0.0, width);
}

// Adds up the fixed widths, divides what remains among the segments of width 0, then walks to the
// requested one. With a width of 300 and segment widths 60, 0 and 0, each flexible segment gets
// 120, so segment 2 starts at 180. An index out of range gives an empty rectangle.
Rect SegmentedControl::rectForSegmentAtIndex(size_t index) const {
    if (index >= segments_.size()) return {};
    double fixed = 0;
    int shared = 0;
    for (const auto& segment : segments_) {
        if (segment.width > 0) fixed += segment.width;
        else ++shared;
    }
    const Rect b = bounds();
    // Fixed widths larger than the bounds leave flexible segments with 0 rather than a negative
    // width, and the check on shared avoids dividing by zero.
    const double each = shared > 0 ? std::max(0.0, b.width() - fixed) / shared : 0;
    double x = b.minX();
    for (size_t i = 0; i < index; ++i) x += segments_[i].width > 0 ? segments_[i].width : each;
    return Rect(x, b.minY(), segments_[index].width > 0 ? segments_[index].width : each, b.height());
}

// Tests the segments from left to right and returns the first hit. Disabled segments are found
// too; tappedAt turns them away.
int64_t SegmentedControl::segmentAtPoint(Point point) const {
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (rectForSegmentAtIndex(i).contains(point)) return static_cast<int64_t>(i);
    }
    return kNoSegment;
}

void SegmentedControl::setAccessibilityLabel(std::string label, size_t index) {
    if (index >= segments_.size()) return;
    auto& marker = segments_[index].marker;
    // The marker is created on the first label and reused for later ones, so relabelling adds no
    // further views.
    if (!marker) {
        marker = std::make_shared<View>();
        // The marker lies over the segment, so it must not take the touches meant for the control.
        marker->setUserInteractionEnabled(false);
        marker->setBackgroundColor(Color::clear());
        addSubview(marker);
    }
    marker->setAccessibilityLabel(std::move(label));
    // The marker gets its frame in layoutSubviews, so a new one has no place over its segment
    // until layout runs.
    setNeedsLayout();
}

void SegmentedControl::layoutSubviews() {
    for (size_t index = 0; index < segments_.size(); ++index) {
        if (segments_[index].marker) segments_[index].marker->setFrame(rectForSegmentAtIndex(index));
    }
}

void SegmentedControl::tappedAt(Point location) {
    const int64_t index = segmentAtPoint(location);
    // The kNoSegment test must come first, since -1 cast to size_t would index far outside the
    // list.
    if (index == kNoSegment || !segments_[static_cast<size_t>(index)].enabled) return;
    if (momentary_) {
        // The action reads the tapped segment; the control keeps no selection after it.
        selected_ = index;
        sendActionsForControlEvents(ControlEventValueChanged);
        selected_ = kNoSegment;
        return;
    }
    // Tapping the segment that is already selected sends nothing.
    if (index == selected_) return;
    // The tap changes the selection itself, not through the setter that code calls (which a
    // subclass may extend).
    selected_ = index;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

// Gives all segments the width of the widest. Titles measuring 30.2 and 50 need 31 + 24 = 55 and
// 74, so the control asks for 148 by 29. With no segments the width is 0.
Size SegmentedControl::sizeThatFits(Size) const {
    const Font font = Font::systemFont(13);
    double widest = 0;
    for (const auto& segment : segments_) {
        const double w = segment.image.isNull() ? font.sizeOfText(segment.title).width : segment.image.size().width;
        widest = std::max(widest, std::ceil(w) + kTitlePadding);
    }
    return {widest * static_cast<double>(segments_.size()), kHeight};
}

void SegmentedControl::draw(GraphicsContext& context, Rect bounds) const {
    // A disabled control is drawn faded.
    context.beginTransparencyLayer();
    const Color tint = tintColor().value_or(kTint);
    context.setStrokeColor(tint);
    context.setLineWidth(1);
    context.beginPath();
    context.addRoundedRect(bounds.insetBy(0.5, 0.5), 4);
    context.strokePath();
    TextLayout layout;
    layout.alignment = TextAlignment::Center;
    layout.numberOfLines = 1;
    const Font font = Font::systemFont(13);
    for (size_t i = 0; i < segments_.size(); ++i) {
        const Rect r = rectForSegmentAtIndex(i);
        const bool chosen = static_cast<int64_t>(i) == selected_;
        // The fill goes down before the image or title, which would otherwise be covered.
        if (chosen) {
            context.setFillColor(tint);
            context.fillRect(r);
        }
        // An image takes precedence: a segment that has one does not draw its title.
        if (!segments_[i].image.isNull()) {
            const Size s = segments_[i].image.size();
            context.drawImage(segments_[i].image, Rect(r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height));
            continue;
        }
        const double h = std::ceil(font.lineHeight());
        context.drawText(segments_[i].title, Rect(r.minX(), r.midY() - h / 2, r.width(), h), font,
                         chosen ? Color::white() : tint, layout);
    }
    context.endTransparencyLayer(isEnabled() ? 1 : kDisabledSegmentsAlpha);
}

std::string SegmentedControl::dumpState() const {
    std::string titles;
    for (const auto& segment : segments_) titles += (titles.empty() ? "" : "|") + segment.title;
    return joinState("segments=\"" + titles + "\" selected=" + std::to_string(selected_));
}

}  // namespace pf
