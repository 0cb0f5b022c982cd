#pragma once
// The phone's main screen: its size in points, scale, orientation and appearance.
// Tests set the size and appearance they need; reset() restores the defaults.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace pf {

enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// Bit masks of supported orientations, as controllers declare them.
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1u << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1u << 2,
    InterfaceOrientationMaskLandscapeRight = 1u << 3,
    InterfaceOrientationMaskLandscapeLeft = 1u << 4,
    InterfaceOrientationMaskLandscape = (1u << 3) | (1u << 4),
    InterfaceOrientationMaskAll = 30,
    InterfaceOrientationMaskAllButUpsideDown = 26,
};

enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };

bool isLandscape(InterfaceOrientation orientation);

class Screen {
public:
    static constexpr Size kDefaultPortraitSize{375, 667};

    static Screen& main();

    // Bounds follow the orientation: landscape swaps width and height.
    Rect bounds() const;
    Size portraitSize() const { return portraitSize_; }
    void setPortraitSize(Size size) { portraitSize_ = size; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    InterfaceOrientation orientation() const { return orientation_; }
    // Use Application::setStatusBarOrientation to rotate with controller callbacks.
    void setOrientation(InterfaceOrientation orientation) { orientation_ = orientation; }

    Appearance appearance() const { return appearance_; }
    void setAppearance(Appearance appearance) { appearance_ = appearance; }

    void reset();

private:
    Size portraitSize_ = kDefaultPortraitSize;
    double scale_ = 2;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    Appearance appearance_ = Appearance::Light;
};

}  // namespace pf
