#pragma once
// An on/off switch; a tap flips it and sends value changed.

#include "platform/ui/Control.h"

namespace pf {

class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};

    explicit Switch(Rect frame = {});

    bool isOn() const { return on_; }
    // Set by code: no event.
    void setOn(bool on, bool animated = false);
    const std::optional<Color>& onTintColor() const { return onTintColor_; }
    void setOnTintColor(std::optional<Color> color) { onTintColor_ = color; }

    // Switches keep their own size, as on the platform.
    void setFrame(Rect frame) override;
    Size sizeThatFits(Size) const override { return kSize; }
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override { return joinState(on_ ? "on" : "off"); }

protected:
    void tappedAt(Point location) override;

private:
    bool on_ = false;
    std::optional<Color> onTintColor_;
};

}  // namespace pf
