#pragma once
// The web view of an eHTML form document: the page's script alerts are never shown; each is
// a message to the viewer (its ehtmlDelegate): "setImages" opens the photo library, "takeaPhoto"
// does nothing, any other message is form data. Messages are taken only while the page shown
// is a file inside the unpacked document's folder (setDocumentFolder); others are dropped.
// Main thread only.

#include "platform/ui/WebView.h"
#include "viewer/EHTMLWebViewDelegate.h"

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class EHTMLWebView : public pf::WebView {
public:
    static constexpr std::string_view kSetImagesMessage = "setImages";
    static constexpr std::string_view kTakePhotoMessage = "takeaPhoto";

    using pf::WebView::WebView;

    void setEhtmlDelegate(std::weak_ptr<EHTMLWebViewDelegate> delegate) { ehtmlDelegate_ = std::move(delegate); }
    std::shared_ptr<EHTMLWebViewDelegate> ehtmlDelegate() const { return ehtmlDelegate_.lock(); }
    // The folder whose pages may send messages; empty takes none.
    void setDocumentFolder(std::string folder) { documentFolder_ = std::move(folder); }
    // Whether `url` names a file inside the document's folder.
    bool isInsideDocument(const std::string& url) const;

    void runScriptAlert(const std::string& message) override;

private:
    std::weak_ptr<EHTMLWebViewDelegate> ehtmlDelegate_;
    std::string documentFolder_;
};

}  // namespace qv
