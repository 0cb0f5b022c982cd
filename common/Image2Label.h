#pragma once
// An ImageLabel with a second label above the scrolling text, each taking half of the text
// area's height, once a title is set and the next layout runs.

#include "common/ImageLabel.h"

#include <memory>
#include <string>

namespace pf {
class Label;
}  // namespace pf

namespace qv {

class Image2Label : public ImageLabel {
public:
    explicit Image2Label(pf::Rect frame = {});

    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    void setTitleLabel(std::shared_ptr<pf::Label> label);
    // Sets the title's text; the area is split at the next layout.
    void setTitleText(const std::string& text);

    void updateMetrics() override;

private:
    std::shared_ptr<pf::Label> titleLabel_;
};

}  // namespace qv
