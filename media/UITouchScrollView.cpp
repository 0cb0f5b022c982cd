/*
 * Passes each touch phase, together with the scroll view itself, to the touch delegate. Locking
 * the weak pointer keeps the delegate alive for the call; with none left to lock, the touch is
 * dropped, as no handler calls the base class.
 */
#include "media/UITouchScrollView.h"

#include "media/TouchesDelegate.h"

namespace qv {

void UITouchScrollView::touchesBegan(const pf::Touches& touches) {
    if (auto delegate = touchDelegate_.lock()) delegate->viewTouchesBegan(*this, touches);
}

void UITouchScrollView::touchesMoved(const pf::Touches& touches) {
    if (auto delegate = touchDelegate_.lock()) delegate->viewTouchesMoved(*this, touches);
}

void UITouchScrollView::touchesEnded(const pf::Touches& touches) {
    if (auto delegate = touchDelegate_.lock()) delegate->viewTouchesEnded(*this, touches);
}

void UITouchScrollView::touchesCancelled(const pf::Touches& touches) {
    if (auto delegate = touchDelegate_.lock()) delegate->viewTouchesCancelled(*this, touches);
}

}  // namespace qv
