#pragma once
// Shows an image placed by the content mode.

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace pf {

class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    explicit ImageView(Image image);

    const Image& image() const { return image_; }
    void setImage(Image image) { image_ = std::move(image); }
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(Image image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The image shown now.
    const Image& currentImage() const;

    // Where an image of `imageSize` goes in `bounds` for a content mode.
    static Rect rectForImage(Size imageSize, Rect bounds, ContentMode mode);

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override;

private:
    Image image_;
    Image highlightedImage_;
    bool highlighted_ = false;
};

}  // namespace pf
