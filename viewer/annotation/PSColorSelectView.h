#pragma once
// The colour and line-width picker of the annotation editor: a dimmed full-screen view with a
// centred panel holding a colour wheel, a disc that previews the colour and is the OK button,
// and (in the full form) a width slider with its number and a preview stroke. The delegate's
// colour and width are read when it is set and written back only by a tap that begins and ends
// on the OK disc; a tap that begins and ends outside the panel closes it unchanged.
//
// Zones of a touch: 1 the OK disc (radius 40 about the wheel's centre), 2 the colour square
// (the panel's top DW × DW square), 3 elsewhere on the panel (the width area), 4 outside it.
// Colours come from the angle about the centre only: white right, magenta 45° (down right),
// blue below, cyan, green left, yellow, red above, black, white again.
//
// Main thread only.

#include "viewer/annotation/PSColorSelectViewDelegate.h"

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <memory>

namespace pf {
class Label;
class Slider;
}  // namespace pf

namespace qv {

class PSColorSelectView : public pf::View {
public:
    static constexpr double kPanelWidth = 300;
    static constexpr double kFullPanelHeight = 380;
    static constexpr double kWheelSide = 400;
    static constexpr double kOkRadius = 40;
    static constexpr double kMaximumWidth = 20;

    enum Zone : int32_t { kNone = 0, kOkDisc = 1, kColorSquare = 2, kWidthArea = 3, kOutside = 4 };

    explicit PSColorSelectView(pf::Rect frame);

    // Reads the starting colour and width from the delegate.
    void setDelegate(std::weak_ptr<PSColorSelectViewDelegate> delegate);
    std::shared_ptr<PSColorSelectViewDelegate> delegate() const { return delegate_.lock(); }
    // The colour-only form inside the text editor (which dims the screen already): a square
    // panel, no width controls, no dimming of its own.
    void ChangeToOnlyColorSelectView();
    // The colour-only form the tool bar opens when only texts are selected; the dimming stays.
    void ChangeToOnlyColorSelectViewForOnlySelectText();
    void updateSliderValue(pf::Slider& slider);
    void updateLayout();

    pf::Color getColorFromCGPoint(pf::Point point) const;
    Zone getClickStatusFromCGPoint(pf::Point point) const;
    bool isInOKButton(pf::Point point) const { return getClickStatusFromCGPoint(point) == kOkDisc; }
    bool isInColorSelect(pf::Point point) const { return getClickStatusFromCGPoint(point) == kColorSquare; }
    bool isInCancelArea(pf::Point point) const { return getClickStatusFromCGPoint(point) == kOutside; }

    const pf::Color& currentColor() const { return currentColor_; }
    double currentLineWidth() const { return currentLineWidth_; }
    Zone currentClickStatus() const { return currentClickStatus_; }
    pf::Point circleCenter() const;
    double psColorSelect_Dialog_Width() const { return dialogWidth_; }
    double psColorSelect_Dialog_Height() const { return dialogHeight_; }
    const std::shared_ptr<pf::Label>& linewidthLabel() const { return linewidthLabel_; }
    const std::shared_ptr<pf::Slider>& lineWidthSelectSlider() const { return lineWidthSelectSlider_; }

    void draw(pf::GraphicsContext& context, pf::Rect bounds) const override;
    void touchesBegan(const pf::Touches& touches) override;
    void touchesMoved(const pf::Touches& touches) override;
    void touchesEnded(const pf::Touches& touches) override;
    void touchesCancelled(const pf::Touches& touches) override;

private:
    pf::Point touchPoint(const pf::Touches& touches) const;
    void showWidth();
    void toSquarePanel();

    std::weak_ptr<PSColorSelectViewDelegate> delegate_;
    pf::Color currentColor_ = pf::Color::black();
    pf::Image imgBack_;
    pf::Image imgColorSelect_;
    std::shared_ptr<pf::Label> linewidthLabel_;
    std::shared_ptr<pf::Slider> lineWidthSelectSlider_;
    Zone currentClickStatus_ = kNone;
    double currentLineWidth_ = 0;
    double dialogWidth_ = kPanelWidth;
    double dialogHeight_ = kFullPanelHeight;
};

}  // namespace qv
