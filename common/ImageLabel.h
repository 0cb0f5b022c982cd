#pragma once
// An image at the left and a ScrollLabel filling the rest (the folder screens' path bar). The
// image column is as wide as `imageSideLength`, fixed by the first layout with a non-empty
// size unless set; the image is centred in it, scaled down to fit but never enlarged. It lays
// itself out again when its frame, image, text or font changes. Main thread only.

#include "common/ScrollLabel.h"

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace pf {
class ImageView;
}  // namespace pf

namespace qv {

class ImageLabel : public pf::View {
public:
    static constexpr double kInset = 2;

    explicit ImageLabel(pf::Rect frame = {});

    const std::shared_ptr<pf::ImageView>& imageView() const { return imageView_; }
    void setImageView(std::shared_ptr<pf::ImageView> imageView);
    const std::shared_ptr<ScrollLabel>& scrollLabel() const { return scrollLabel_; }
    void setScrollLabel(std::shared_ptr<ScrollLabel> scrollLabel);
    double imageSideLength() const { return imageSideLength_; }
    void setImageSideLength(double length);

    pf::Image image() const;
    void setImage(const pf::Image& image);
    std::string text() const { return scrollLabel_->text(); }
    void setText(const std::string& text) { scrollLabel_->setText(text); }
    pf::Font font() const { return scrollLabel_->font(); }
    void setFont(const pf::Font& font) { scrollLabel_->setFont(font); }

    void setFrame(pf::Rect frame) override;
    virtual void updateMetrics();

private:
    std::shared_ptr<pf::ImageView> imageView_;
    std::shared_ptr<ScrollLabel> scrollLabel_;
    double imageSideLength_ = 0;
};

}  // namespace qv
