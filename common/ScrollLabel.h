#pragma once
// A one-line label inside a scroll view, sized to its text and centred vertically, so that a
// text longer than the view scrolls sideways instead of being cut. It lays itself out again
// when its text, font or (non-empty) frame changes. Main thread only.

#include "platform/graphics/Font.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>

namespace pf {
class Label;
}  // namespace pf

namespace qv {

class ScrollLabel : public pf::ScrollView {
public:
    explicit ScrollLabel(pf::Rect frame = {});

    const std::shared_ptr<pf::Label>& label() const { return label_; }
    void setLabel(std::shared_ptr<pf::Label> label);
    std::string text() const;
    void setText(const std::string& text);
    pf::Font font() const;
    void setFont(const pf::Font& font);

    void setFrame(pf::Rect frame) override;
    void updateMetrics();

private:
    std::shared_ptr<pf::Label> label_;
};

}  // namespace qv
