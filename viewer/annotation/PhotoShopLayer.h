#pragma once
// The one drawing layer of the viewer's annotation editor: it paints the shown surface's page
// image and then every shape of its list in order (round line caps), and holds the text box the
// text editor is making or changing (not drawn until it joins the list). Each new surface
// attaches it to itself, which detaches it from the surface before. Main thread only.

#include "viewer/annotation/PhotoShopLayerDelegate.h"

#include "platform/ui/Layer.h"

#include <memory>

namespace qv {

class PSTextShowLayer;

class PhotoShopLayer : public pf::Layer {
public:
    const char* className() const override { return "PhotoShopLayer"; }
    void drawInContext(pf::GraphicsContext& context) const override;

    std::shared_ptr<PhotoShopLayerDelegate> psldelegate() const { return psldelegate_.lock(); }
    void setPsldelegate(std::weak_ptr<PhotoShopLayerDelegate> delegate) { psldelegate_ = std::move(delegate); }
    const std::shared_ptr<PSTextShowLayer>& currentEditingTextShowView() const { return currentEditingTextShowView_; }
    void setCurrentEditingTextShowView(std::shared_ptr<PSTextShowLayer> text) { currentEditingTextShowView_ = std::move(text); }
    // Content changes show at once (the platform's animations jump to their end anyway).
    double speed() const { return speed_; }
    void setSpeed(double speed) { speed_ = speed; }

private:
    std::weak_ptr<PhotoShopLayerDelegate> psldelegate_;
    std::shared_ptr<PSTextShowLayer> currentEditingTextShowView_;
    double speed_ = 1;
};

}  // namespace qv
