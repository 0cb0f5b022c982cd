#pragma once
// A button of a bottom panel, 60 points high: an icon centred at the top and a 12-point label
// below it, placed by its position among the buttons of its row on a 320-point-wide screen.
// Position codes: 0 the left end and 2 the right end of every row, 1 the middle of three, 3
// and 4 the inner two of four; any other combination keeps the given frame. A disabled button
// shows its icon at 80 % opacity and its label in gray.

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class ImageView;
class Label;
}  // namespace pf

namespace qv {

class CommonBottomButton : public pf::Button {
public:
    static constexpr double kHeight = 60;

    CommonBottomButton(pf::Rect frame, int64_t offset, int64_t total, int64_t position, const pf::Image& image,
                       const std::string& text);

    void setEnabled(bool enabled) override;
    std::string getTitle() const;
    void setTitle(const std::string& text);

    const std::shared_ptr<pf::View>& buttonView() const { return buttonView_; }
    const std::shared_ptr<pf::ImageView>& buttonImage() const { return buttonImage_; }
    const std::shared_ptr<pf::Label>& buttonLabel() const { return buttonLabel_; }

private:
    std::shared_ptr<pf::View> buttonView_;
    std::shared_ptr<pf::ImageView> buttonImage_;
    std::shared_ptr<pf::Label> buttonLabel_;
};

}  // namespace qv
