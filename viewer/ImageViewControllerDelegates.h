#pragma once
// What the page-image viewer frame (ImageViewController) asks of its owners. The data source
// is asked from the main thread and from global-queue threads (neighbour loads), and may be
// released on either: it must be safe for both, and must not be a screen.

#include "viewer/PageImage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class ImageViewController;

class ImageViewControllerDataSource {
public:
    virtual ~ImageViewControllerDataSource() = default;
    virtual uint64_t imageCountForImageViewController() = 0;
    // imageAtIndex:forImageViewController: (the low-quality copy of a page).
    virtual PageImage imageAtIndex(uint64_t index) = 0;
    virtual std::optional<std::string> titleForImageAtIndex(uint64_t index) = 0;
};

class ImageViewControllerDelegate {
public:
    virtual ~ImageViewControllerDelegate() = default;
    // imageViewController:goBack: (the Back button).
    virtual void imageViewControllerGoBack(ImageViewController& /*viewer*/) {}
};

}  // namespace qv
