#pragma once
// An image view that takes every touch on it and passes none on, so that the screen below a
// dimming layer cannot be touched. Like every image view it starts with touches off: the
// owner switches them on.

#include "platform/ui/ImageView.h"

namespace qv {

class UITouchesImageView : public pf::ImageView {
public:
    using pf::ImageView::ImageView;

    void touchesBegan(const pf::Touches& touches) override;
    void touchesMoved(const pf::Touches& touches) override;
    void touchesEnded(const pf::Touches& touches) override;
    void touchesCancelled(const pf::Touches& touches) override;
};

}  // namespace qv
