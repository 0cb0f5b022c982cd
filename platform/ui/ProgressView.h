/*
 * Declares a view whose look comes from a fraction and optional colours, with default colours
 * filled in while drawing rather than stored.
 */
#pragma once
// A bar showing progress from 0 to 1.

#include "platform/ui/View.h"

namespace pf {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

    ProgressViewStyle progressViewStyle() const { return style_; }
    double progress() const { return progress_; }
    // Clamped to 0…1 (a value that is not a number counts as 0).
    void setProgress(double progress, bool animated = false);
    const std::optional<Color>& progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> color) { progressTint_ = color; }
    const std::optional<Color>& trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> color) { trackTint_ = color; }

    // Takes the full offered width but keeps the bar 2 points high, matching the constructor's
    // initial frame.
    Size sizeThatFits(Size size) const override { return {size.width, 2}; }
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override;

private:
    ProgressViewStyle style_;
    double progress_ = 0;
    // Empty means draw uses the view's tint, or blue without one.
    std::optional<Color> progressTint_;
    // Empty means a light grey track.
    std::optional<Color> trackTint_;
};

}  // namespace pf
