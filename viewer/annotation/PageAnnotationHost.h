#pragma once
// What a page view does for the annotation editor when the edition has it: it makes the page's
// editing surface when the full image arrives, routes one-finger touches to the surface by the
// tool bar's edit status while annotation mode is on, finishes a drawing gesture a pinch cut
// short when the zoom ends, and carries out the viewer's commands on the page (delete, undo,
// redo, the text editor's commit, clearing the selection, colour and width).
//
// The surface counts only while it is the page view's image view and shown in it: in the busy,
// error and low-quality states, or without a controller, every step does nothing.
// Main thread only; the delete and the text commit hold the list's monitor.

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class View;
}  // namespace pf

namespace qv {

class PhotoShopDelegate;
class UIImageViewForPSEdit;

class PageAnnotationHost {
public:
    // `pageView` owns the host; `imageView` answers the view the page view shows its image in.
    PageAnnotationHost(pf::View& pageView, std::function<std::shared_ptr<pf::View>()> imageView)
        : pageView_(pageView), imageView_(std::move(imageView)) {}

    std::shared_ptr<PhotoShopDelegate> psDelegate() const { return psDelegate_.lock(); }
    void setPsDelegate(std::weak_ptr<PhotoShopDelegate> delegate) { psDelegate_ = std::move(delegate); }
    bool isAllowPSTouch() const { return isAllowPSTouch_; }

    // The editing surface for the page's full image, or nothing without a controller.
    std::shared_ptr<UIImageViewForPSEdit> makeSurface(const pf::Image& image, int64_t pageIndex);

    // ---- touch routing: each answers whether the touch stops here
    bool touchesBegan(const pf::Touches& touches, size_t touchesInEvent);
    bool touchesMoved(const pf::Touches& touches, size_t touchesInEvent);
    bool touchesEnded(const pf::Touches& touches, size_t touchesInEvent);
    // A gesture a pinch interrupted ends where it was.
    void zoomEnded();

    // ---- the viewer's commands on the page
    void deleteSelectedViewForPS();
    void undoStepForPS();
    void redoStepForPS();
    // The text editor's text for the text box being edited: a new non-empty text joins the page
    // with an add command and the tool bar's settings; an empty one leaves (or keeps out) the box.
    void showCurrentEditingTextShowViewInImageScroll(const std::optional<std::string>& text);
    void unselectedPSInfoForPS();
    // `width` in screen units.
    void updateCurrentColorAndWidth(const pf::Color& color, double width);
    // False exactly when something is selected and every selected shape is a text box.
    bool canShowLineWidthSelectedImage() const;

private:
    // The shown surface, if the image view is one.
    std::shared_ptr<UIImageViewForPSEdit> shownSurface() const;
    // The surface when this touch is for it: one finger, a controller, annotation mode.
    std::shared_ptr<UIImageViewForPSEdit> touchSurface(size_t touchesInEvent) const;
    int32_t editStatus() const;

    pf::View& pageView_;
    std::function<std::shared_ptr<pf::View>()> imageView_;
    std::weak_ptr<PhotoShopDelegate> psDelegate_;
    bool isAllowPSTouch_ = false;
};

}  // namespace qv
