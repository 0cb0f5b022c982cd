/*
 * Hands the screen registry one factory for each of three viewer kinds, so building a screen waits
 * until a factory is called with a request.
 */
#include "viewer/ViewerConnections.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "screens/ScreenRegistry.h"
#include "viewer/DocViewController.h"
#include "viewer/PdfImageViewController.h"
#include "viewer/SlideImageViewController.h"

#include <memory>

namespace qv {

namespace {

std::shared_ptr<PdfImageViewController> makePageViewer(const ViewerRequest& request) {
    auto screen = std::make_shared<PdfImageViewController>(request.isUseCache);
    // The slide modes, file name and save information are passed on only where the request has
    // them; otherwise the screen keeps what its constructor gave it.
    if (request.isSlideMode1) screen->setIsSlideMode1(true);
    if (request.isSlideMode2) screen->setIsSlideMode2(true);
    if (request.isSlideMode3) screen->setIsSlideMode3(true);
    if (request.slideFileName) screen->setSlideFileName(*request.slideFileName);
    if (request.slideFileInfoForSave) screen->setSlideFileInfoForSave(request.slideFileInfoForSave);
    return screen;
}

std::shared_ptr<SlideImageViewController> makeSlideViewer(const ViewerRequest& request) {
    auto screen = std::make_shared<SlideImageViewController>(request.isUseCache);
    if (request.localPath) screen->setLocalPathOfCacheFile(*request.localPath);
    // Runs last, after the cache file's path has been handed over when the request carries one.
    screen->initSlideData();
    return screen;
}

}  // namespace

void ViewerConnections::install() {
    ScreenRegistry::installViewer(ViewerKind::pageImages, makePageViewer);
    ScreenRegistry::installViewer(ViewerKind::slideImages, makeSlideViewer);
    ScreenRegistry::installViewer(ViewerKind::document, [](const ViewerRequest& request) {
        // The record is dereferenced unchecked, so a document request must carry one.
        const auto& record = *request.record;
        return std::make_shared<DocViewController>(DocViewController::Opening{
            request.displayName, record.uk, record.timestamp, request.isEHTML, request.isReadOnly, request.isOffline});
    });
}

}  // namespace qv
