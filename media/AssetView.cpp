/*
 * Shows one grid item and carries its selection. refreshView copies the model's state into the
 * four stacked subviews, so a tile can be reused for another item at any time. A tap goes the
 * other way: toggleSelection asks the delegate, then changes the overlay and the model together.
 */
#include "media/AssetView.h"

#include "media/AssetViewDelegate.h"
#include "media/ModelPHAssetOne.h"
#include "platform/foundation/Format.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace qv {

namespace {

std::shared_ptr<pf::ImageView> tileImage(pf::Rect frame) {
    auto view = std::make_shared<pf::ImageView>(frame);
    // The pictures cover the whole tile, so they must let touches through to the button beneath.
    view->setUserInteractionEnabled(false);
    return view;
}

}  // namespace

AssetView::AssetView(pf::Rect frame) : pf::Button(pf::ButtonType::Custom, frame) {
    const pf::Rect square(0, 0, kSide, kSide);
    assetImageView_ = tileImage(square);
    assetImageView_->setContentMode(pf::ContentMode::ScaleAspectFill);
    assetImageView_->setClipsToBounds(true);
    videoLabel_ = std::make_shared<pf::Label>(pf::Rect(3, 2, 100, 20));
    videoLabel_->setBackgroundColor(pf::Color::clear());
    videoLabel_->setFont(pf::Font::boldSystemFont(14));
    videoLabel_->setTextColor(pf::Color::white());
    videoLabel_->setUserInteractionEnabled(false);
    videoImageView_ = tileImage(square);
    videoImageView_->setImage(pf::Image::named("Video-image"));
    overlayView_ = tileImage(square);
    overlayView_->setImage(pf::Image::named("Overlay"));
    overlayView_->setHidden(true);
    // Added back to front; the overlay comes last so the chosen mark covers the rest.
    for (const auto& part : std::vector<std::shared_ptr<pf::View>>{assetImageView_, videoLabel_, videoImageView_, overlayView_}) {
        addSubview(part);
    }
    addTarget(pf::ControlEventTouchUpInside, [this](pf::Control&) { toggleSelection(); });
}

std::string AssetView::durationText(double seconds) {
    // 125.9 seconds become 125 and show as 2:05; hours are not split off, so 3725 shows as 62:05.
    const auto whole = static_cast<long>(std::floor(std::max(0.0, seconds)));
    return pf::format("%ld:%02ld", whole / 60, whole % 60);
}

bool AssetView::isOverlayShown() const { return !overlayView_->isHidden(); }

void AssetView::refreshView(const std::shared_ptr<ModelPHAssetOne>& model) {
    model_ = model;
    const bool hasItem = model && model->asset;
    const bool video = hasItem && model->asset->mediaType == pf::PhotoAsset::MediaType::Video;
    videoImageView_->setHidden(!video);
    videoLabel_->setHidden(!video);
    videoLabel_->setText(video ? durationText(model->asset->duration) : std::string());
    overlayView_->setHidden(!(hasItem && model->isSelected));
    // A tile past the album's last item shows nothing and takes no tap: it is hidden.
    setHidden(!hasItem);
    if (!hasItem) {
        assetImageView_->setImage({});
        setAccessibilityLabel({});
        return;
    }
    // The picture is kept in the model, so a reused tile shows it again without another request.
    if (model->imageThumnail.isNull()) loadThumbnailByPHAsset(*model);
    assetImageView_->setImage(model->imageThumnail);
    setAccessibilityLabel(model->asset->name);
}

void AssetView::loadThumbnailByPHAsset(ModelPHAssetOne& model) {
    // At scale 3 this asks for 225 pixels a side, and withScale brings the result back to 75
    // points.
    const double pixels = kSide * pf::Screen::main().scale();
    model.imageThumnail = pf::PhotoLibrary::shared().requestImage(*model.asset, pf::Size{pixels, pixels})
                              .withScale(pf::Screen::main().scale());
}

void AssetView::toggleSelection() {
    if (!model_ || !model_->asset) return;
    const auto delegate = delegate_.lock();
    const bool shown = isOverlayShown();
    if (!delegate || delegate->shouldAssetViewtoggleSelection(shown)) {
        overlayView_->setHidden(shown);
        model_->isSelected = !shown;
    }
    // Comes after isSelected is set, so a picker that finishes on the first tap includes this
    // item.
    if (delegate) delegate->dismissIfNeed();
}

}  // namespace qv
