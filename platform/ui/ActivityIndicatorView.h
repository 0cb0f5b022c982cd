/*
 * Declares a view whose style fixes its size and whose animating flag drives its visibility.
 */
#pragma once
// A spinner; hidden while stopped unless told otherwise.

#include "platform/ui/View.h"

namespace pf {

// WhiteLarge and Large measure 37 a side, the others 20; White and WhiteLarge draw in white by
// default, the others in gray.
enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray, Medium, Large };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    const std::optional<Color>& color() const { return color_; }
    // Passing nullopt goes back to the default color of the style.
    void setColor(std::optional<Color> color) { color_ = color; }

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override { return animating_ ? "animating" : "stopped"; }

private:
    ActivityIndicatorViewStyle style_;
    bool animating_ = false;
    // While true, stopAnimating() also hides the view; while false, a stopped spinner stays on
    // screen.
    bool hidesWhenStopped_ = true;
    std::optional<Color> color_;
};

}  // namespace pf
