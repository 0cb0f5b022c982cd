#pragma once
// Offers one local file to the other applications installed (OtherApplications): its open-in
// menu lists those that take the file's extension, and a pick hands the file over.
//
//   presentOpenInMenuFromRect ─▶ menu shown ─┬─ application picked: willBeginSending,
//                                            │   menu dismissed (didDismissOpenInMenu),
//                                            │   file handed over, didEndSending
//                                            └─ closed: didDismissOpenInMenu
//
// The menu does not keep the controller alive: whoever presents it must hold it until the
// delegate hears the end (a pick on a menu whose controller is gone only closes the menu).
// The delegate is weak. The controller keeps itself alive while it calls its delegate, so a
// delegate may drop the last reference from a callback.
//
// Main thread only.

#include "platform/graphics/Geometry.h"
#include "platform/ui/MainThreadCheck.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class DocumentInteractionControllerDelegate;
class OpenInMenuViewController;
class View;

class DocumentInteractionController : public std::enable_shared_from_this<DocumentInteractionController> {
public:
    static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(std::string fileUrl);
    // "file://" and the path, each byte outside the URL path set escaped.
    static std::string fileURLWithPath(const std::string& path);
    // The path of a "file://" (or "file://localhost") URL, escapes decoded; "" for any other.
    static std::string pathOfFileURL(const std::string& url);

    ~DocumentInteractionController();
    DocumentInteractionController(const DocumentInteractionController&) = delete;
    DocumentInteractionController& operator=(const DocumentInteractionController&) = delete;

    const std::string& URL() const { return url_; }
    // The file's name, the last component of the URL's path.
    std::string name() const;

    std::shared_ptr<DocumentInteractionControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DocumentInteractionControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Shows the menu over the screen of the view's window, pointing at `rect` of the view.
    // False, with nothing shown, when no installed application takes the file, the view is in
    // no window, or this controller's menu is already shown.
    [[nodiscard]] bool presentOpenInMenuFromRect(Rect rect, View& view, bool animated);
    // Closes the menu as a person would (the delegate hears didDismissOpenInMenu).
    void dismissMenuAnimated(bool animated);
    bool isMenuVisible() const;

    // A person picked the application of that name in the shown menu; false when no menu is
    // shown or it has no such entry.
    [[nodiscard]] bool chooseApplication(const std::string& name);

private:
    explicit DocumentInteractionController(std::string fileUrl) : url_(std::move(fileUrl)) {}
    void handOver(const std::string& application);

    std::string url_;
    std::weak_ptr<DocumentInteractionControllerDelegate> delegate_;
    std::weak_ptr<OpenInMenuViewController> menu_;
};

}  // namespace pf
