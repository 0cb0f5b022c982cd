/*
 * Paints by asking its delegate for the page image and the shape list at each drawing, so it keeps
 * no copy of either and paints nothing once the delegate is gone. A null image is skipped, and the
 * shapes are still drawn.
 */
#include "viewer/annotation/PhotoShopLayer.h"

#include "viewer/annotation/PSDrawBaseView.h"
#include "viewer/annotation/PSRectangleSelectView.h"
#include "viewer/annotation/PSShapeList.h"
#include "viewer/annotation/PSTextShowLayer.h"

#include "platform/graphics/GraphicsContext.h"

namespace qv {

void PhotoShopLayer::drawInContext(pf::GraphicsContext& context) const {
    context.setLineCap(pf::LineCap::Round);
    const auto surface = psldelegate();
    if (!surface) return;
    const pf::Image& image = surface->getUIImageLast();
    if (!image.isNull()) context.drawImage(image, pf::Rect({0, 0}, image.size()));
    const auto list = surface->getPSImageArray();
    if (!list) return;
    for (const auto& item : list->items()) {
        if (dynamic_cast<PSDrawBaseView*>(item.get()) || dynamic_cast<PSRectangleSelectView*>(item.get())) {
            item->drawInContext(context);
        }
    }
}

}  // namespace qv
