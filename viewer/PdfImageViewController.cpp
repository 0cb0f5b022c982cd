#include "viewer/PdfImageViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

namespace qv {

namespace {
constexpr double kPageTop = 16;
constexpr double kPageMargin = 10;
constexpr double kNameClearance = 24;  // above the placeholder's name in the middle
}  // namespace

PdfImageViewController::PdfImageViewController(bool isUseCache)
    : PlaceholderScreen("PdfImageViewController"), isUseCache_(isUseCache) {
    const auto settings = commonAppDelegate::settings();
    if (settings) pageImagePath_ = settings->localPathOfCurrentFile.get().value_or("");
    showState();
}

void PdfImageViewController::loadView() {
    PlaceholderScreen::loadView();
    const pf::Rect bounds = view()->bounds();
    pageView_ = std::make_shared<pf::ImageView>(pf::Rect(kPageMargin, kPageTop, bounds.width() - 2 * kPageMargin,
                                                         bounds.height() / 2 - kNameClearance - kPageTop));
    pageView_->setContentMode(pf::ContentMode::ScaleAspectFit);
    pageView_->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    if (!pageImagePath_.empty()) pageView_->setImage(pf::Image::fromFile(pageImagePath_));
    view()->addSubview(pageView_);
}

void PdfImageViewController::setIsSlideMode1(bool on) {
    slideMode1_ = on;
    showState();
}

void PdfImageViewController::setIsSlideMode2(bool on) {
    slideMode2_ = on;
    showState();
}

void PdfImageViewController::setIsSlideMode3(bool on) {
    slideMode3_ = on;
    showState();
}

void PdfImageViewController::setSlideFileName(std::string name) {
    slideFileName_ = std::move(name);
    showState();
}

void PdfImageViewController::setSlideFileInfoForSave(std::shared_ptr<fileInformation> record) {
    slideFileInfoForSave_ = std::move(record);
    showState();
}

void PdfImageViewController::showState() {
    std::string modes;
    for (const bool mode : {slideMode1_, slideMode2_, slideMode3_}) modes += mode ? "1" : "0";
    setDetailLines({pageImagePath_.empty() ? "no page image" : "first page image",
                    std::string("cache ") + (isUseCache_ ? "on" : "off"), "slide modes " + modes,
                    slideFileName_.value_or("")});
}

}  // namespace qv
