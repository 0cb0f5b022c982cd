/*
 * Passes a page's script alert on to the delegate, once loading has ended and the page's own URL
 * proves to lie in the document folder.
 */
#include "viewer/EHTMLWebView.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"

namespace qv {

bool EHTMLWebView::isInsideDocument(const std::string& url) const {
    const std::string path = pathOfFileURL(url);
    // The folder itself does not count as a page inside it.
    return !documentFolder_.empty() && !path.empty() && path != documentFolder_ && LocalPath::isUnder(path, documentFolder_);
}

void EHTMLWebView::runScriptAlert(const std::string& message) {
    auto delegate = ehtmlDelegate();
    if (!delegate || isLoading() || !isInsideDocument(url())) return;
    if (message == kSetImagesMessage) {
        delegate->openLocalImagesLoad();
    } else if (message != kTakePhotoMessage) {
        delegate->writeToLocalXML(message);
    }
}

}  // namespace qv
