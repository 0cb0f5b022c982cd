/*
 * Builds a panel button from a fixed table of slots: total and position pick x and width, the
 * offset becomes y. The constructor then fills the button with a container holding the icon and
 * the label, laid out once from the width the button really got. The container ignores touches, so
 * they go to the button beneath it.
 */
#include "common/CommonBottomButton.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <array>
#include <optional>

namespace qv {

namespace {

struct Placement {
    int64_t total;
    int64_t position;
    double x;
    double width;
};

// Positions are codes, not an order: four buttons stand on screen as 0, 3, 4, 2. Three widths add
// up to 107 + 106 + 107 = 320, while rows of two and four leave 1-point gaps, as from 79 to 80.
constexpr std::array<Placement, 9> kPlacements{{
    {2, 0, 0, 159}, {2, 2, 160, 160},
    {3, 0, 0, 107}, {3, 1, 107, 106}, {3, 2, 213, 107},
    {4, 0, 0, 79}, {4, 3, 80, 79}, {4, 4, 160, 79}, {4, 2, 240, 79},
}};

constexpr double kIconTop = 2;
constexpr double kLabelTop = 42;
constexpr double kLabelHeight = 20;
constexpr double kDisabledIconAlpha = 0.8;

std::optional<pf::Rect> placed(int64_t offset, int64_t total, int64_t position) {
    for (const Placement& p : kPlacements) {
        if (p.total == total && p.position == position) {
            return pf::Rect(p.x, static_cast<double>(offset), p.width, CommonBottomButton::kHeight);
        }
    }
    return std::nullopt;
}

}  // namespace

// A listed slot overrides the given frame entirely. For an unlisted pair, such as a total of 1,
// the frame is taken whole and the offset is not used.
CommonBottomButton::CommonBottomButton(pf::Rect frame, int64_t offset, int64_t total, int64_t position,
                                       const pf::Image& image, const std::string& text)
    : pf::Button(pf::ButtonType::Custom, placed(offset, total, position).value_or(frame)) {
    const double width = this->frame().width();
    setBackgroundColor(pf::Color::white());
    buttonView_ = std::make_shared<pf::View>(pf::Rect(0, 0, width, kHeight));
    buttonView_->setUserInteractionEnabled(false);
    const pf::Size icon = image.size();
    // An icon wider than the button gets a negative x and sticks out equally on both sides.
    buttonImage_ = std::make_shared<pf::ImageView>(pf::Rect((width - icon.width) / 2, kIconTop, icon.width, icon.height));
    buttonImage_->setImage(image);
    buttonImage_->setBackgroundColor(pf::Color::clear());
    buttonLabel_ = std::make_shared<pf::Label>(pf::Rect(0, kLabelTop, width, kLabelHeight));
    buttonLabel_->setText(text);
    buttonLabel_->setTextAlignment(pf::TextAlignment::Center);
    buttonLabel_->setFont(pf::Font::systemFont(12));
    buttonLabel_->setTextColor(pf::Color::black());
    buttonView_->addSubview(buttonImage_);
    buttonView_->addSubview(buttonLabel_);
    addSubview(buttonView_);
}

void CommonBottomButton::setEnabled(bool enabled) {
    pf::Button::setEnabled(enabled);
    buttonImage_->setAlpha(enabled ? 1.0 : kDisabledIconAlpha);
    buttonLabel_->setTextColor(enabled ? pf::Color::black() : pf::Color(0.5, 0.5, 0.5));
}

std::string CommonBottomButton::getTitle() const { return buttonLabel_->text(); }

void CommonBottomButton::setTitle(const std::string& text) { buttonLabel_->setText(text); }

}  // namespace qv
