/*
 * Overrides the four touch handlers with empty bodies; a touch stops here because none calls the
 * base class.
 */
#include "common/UITouchesImageView.h"

namespace qv {

void UITouchesImageView::touchesBegan(const pf::Touches& /*touches*/) {}
void UITouchesImageView::touchesMoved(const pf::Touches& /*touches*/) {}
void UITouchesImageView::touchesEnded(const pf::Touches& /*touches*/) {}
void UITouchesImageView::touchesCancelled(const pf::Touches& /*touches*/) {}

}  // namespace qv
