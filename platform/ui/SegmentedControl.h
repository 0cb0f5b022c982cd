#pragma once
// Segments side by side, each with a title or an image; a tap selects a segment and sends value
// changed (momentary controls send it on every tap, with the tapped segment selected while the
// actions run, and keep no selection). A segment may carry an accessibility label of its own,
// so that a person's script finds and taps it by that label.

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class SegmentedControl : public Control {
public:
    static constexpr int64_t kNoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> titles = {});
    explicit SegmentedControl(std::vector<Image> images);

    size_t numberOfSegments() const { return segments_.size(); }
    int64_t selectedSegmentIndex() const { return selected_; }
    // Set by code: no event; out of range selects none.
    virtual void setSelectedSegmentIndex(int64_t index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }

    void insertSegmentWithTitle(const std::string& title, size_t index, bool animated = false);
    void insertSegmentWithImage(const Image& image, size_t index, bool animated = false);
    void removeSegmentAtIndex(size_t index, bool animated = false);
    void removeAllSegments();
    std::string titleForSegmentAtIndex(size_t index) const;
    void setTitle(const std::string& title, size_t index);
    Image imageForSegmentAtIndex(size_t index) const;
    void setImage(const Image& image, size_t index);
    bool isEnabledForSegmentAtIndex(size_t index) const;
    void setEnabled(bool enabled, size_t index);
    using Control::setEnabled;
    void setAccessibilityLabel(std::string label, size_t index);
    using View::setAccessibilityLabel;
    void layoutSubviews() override;
    double widthForSegmentAtIndex(size_t index) const;
    // 0: shared evenly with the other segments of width 0.
    void setWidth(double width, size_t index);
    Rect rectForSegmentAtIndex(size_t index) const;
    // The segment under a point in the bounds, or kNoSegment.
    int64_t segmentAtPoint(Point point) const;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override;

protected:
    void tappedAt(Point location) override;

private:
    struct Segment {
        std::string title;
        Image image;
        bool enabled = true;
        double width = 0;
        std::shared_ptr<View> marker;  // carries the segment's accessibility label, over the segment
    };
    std::vector<Segment> segments_;
    int64_t selected_ = kNoSegment;
    bool momentary_ = false;
};

}  // namespace pf
