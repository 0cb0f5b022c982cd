#pragma once
// The overlay of the full-window pickers: a clear layer over the whole window with a black
// screen at half alpha on it, and a card in the gray of the tool bars that holds the
// application icon, a title, one wheel and the OK and Cancel buttons. The picker that owns it
// places the card and the buttons, feeds the wheel and answers the buttons; between showings
// the layer stays in the window, transparent. Main thread only.
//
// build → addButtons → attachHidden → (showParts, fadeLayer to 1) … (fadeLayer to 0)

#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>

namespace pf {
class Button;
class ImageView;
class Label;
class PickerView;
class View;
}  // namespace pf

namespace qv {

class PickerOverlay {
public:
    static constexpr double kFadeSeconds = 0.5;

    // The layer and screen of the screen's size, the card at `card` with its title (the text of
    // `titleKey`) and icon, and the wheel at (0, 40): its own size, or `tallWheelWidth` × 216
    // on screens 812 points high or wide. Nothing is in the window yet.
    void build(pf::Size screen, pf::Rect card, const std::string& titleKey, double tallWheelWidth);
    // OK ("alert_ok") and Cancel ("alert_cancel") on the card, 120 × 30 at (x, 260), black on
    // white, rounded; their owner answers them.
    void addButtons(double okX, double cancelX);
    // The card onto the layer, the layer into the application's window, hidden.
    void attachHidden();
    // Every part of the overlay shown again (the layer keeps its own hidden state).
    void showParts();
    // The layer's alpha taken to `alpha` in the linear animation `name` of kFadeSeconds.
    void fadeLayer(const std::string& name, double alpha);
    // A one-column wheel's row: `text` in a bold label, left-aligned, 100 points narrower than
    // the wheel (`reusing` when it is such a label).
    static std::shared_ptr<pf::Label> rowLabel(const pf::PickerView& picker, const std::shared_ptr<pf::View>& reusing,
                                               const std::string& text);

    const std::shared_ptr<pf::View>& pickerBack() const { return pickerBack_; }
    const std::shared_ptr<pf::View>& transit() const { return transit_; }
    const std::shared_ptr<pf::View>& titleBack() const { return titleBack_; }
    const std::shared_ptr<pf::ImageView>& titleIcon() const { return titleIcon_; }
    const std::shared_ptr<pf::Label>& titleText() const { return titleText_; }
    const std::shared_ptr<pf::PickerView>& pickerView() const { return pickerView_; }
    const std::shared_ptr<pf::Button>& OKBtn() const { return OKBtn_; }
    const std::shared_ptr<pf::Button>& CancelBtn() const { return CancelBtn_; }

private:
    std::shared_ptr<pf::Button> cardButton(const std::string& titleKey, double x);

    std::shared_ptr<pf::View> pickerBack_;
    std::shared_ptr<pf::View> transit_;
    std::shared_ptr<pf::View> titleBack_;
    std::shared_ptr<pf::ImageView> titleIcon_;
    std::shared_ptr<pf::Label> titleText_;
    std::shared_ptr<pf::PickerView> pickerView_;
    std::shared_ptr<pf::Button> OKBtn_;
    std::shared_ptr<pf::Button> CancelBtn_;
};

}  // namespace qv
