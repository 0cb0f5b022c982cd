#pragma once
// What an eHTML page asks of its viewer through the web view (EHTMLWebView). Main thread.

#include "platform/graphics/Image.h"

#include <string>

namespace qv {

class EHTMLWebViewDelegate {
public:
    virtual ~EHTMLWebViewDelegate() = default;
    // writeToLocalXML: the page's form data, as the message of its script alert.
    virtual void writeToLocalXML(const std::string& message) = 0;
    // writeToLocalImages: a photo for the document.
    virtual void writeToLocalImages(const pf::Image& image) = 0;
    // openLocalImagesLoad: the photo library's picker.
    virtual void openLocalImagesLoad() = 0;
    // openLocalCamera: the camera's picker.
    virtual void openLocalCamera() = 0;
};

}  // namespace qv
