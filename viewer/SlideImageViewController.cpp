#include "viewer/SlideImageViewController.h"

#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "storage/SlideListFile.h"

namespace qv {

namespace {
std::string heldSlideList() {
    const auto settings = commonAppDelegate::settings();
    return settings ? settings->initialContentOfCurrentFile.get().value_or("") : std::string();
}
}  // namespace

SlideImageViewController::SlideImageViewController(bool isUseCache)
    : PlaceholderScreen("SlideImageViewController"), isUseCache_(isUseCache) {
    showState();
}

SlideListFile::Slides SlideImageViewController::getSlideDataFromXML() { return SlideListFile::pagesOf(heldSlideList()); }

std::shared_ptr<PdfInfoModel> SlideImageViewController::getFirstPageSlideDataFromXML() {
    return SlideListFile::firstPageOf(heldSlideList());
}

void SlideImageViewController::setLocalPathOfCacheFile(std::string stem) {
    localPathOfCacheFile_ = std::move(stem);
    showState();
}

void SlideImageViewController::initSlideData() {
    slideCount_ = SlideListFile::pagesOf(heldSlideList()).size();
    showState();
}

void SlideImageViewController::showState() {
    setDetailLines({std::string("cache ") + (isUseCache_ ? "on" : "off"), localPathOfCacheFile_.value_or("no stem"),
                    std::to_string(slideCount_) + " slides"});
}

}  // namespace qv
