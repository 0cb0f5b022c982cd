#pragma once
// A tile of the photo picker's grid, 75 × 75 points: the item's picture, for a movie its icon
// and length ("%ld:%02ld", minutes and seconds), and the chosen mark over it. A tap toggles the
// choice when the grid allows it, then lets the grid finish when it should. A tile without an
// item shows nothing and ignores taps. Its accessibility label is the item's name.
// Main thread only.

#include "platform/ui/Button.h"

#include <memory>
#include <string>

namespace pf {
class ImageView;
class Label;
}  // namespace pf

namespace qv {

class AssetViewDelegate;
struct ModelPHAssetOne;

class AssetView : public pf::Button {
public:
    static constexpr double kSide = 75;

    explicit AssetView(pf::Rect frame);

    // Shows the item (none: an empty tile); loads its tile picture once, now, when it has none.
    void refreshView(const std::shared_ptr<ModelPHAssetOne>& model);
    void toggleSelection();

    void setDelegate(std::weak_ptr<AssetViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ModelPHAssetOne>& model() const { return model_; }
    bool isOverlayShown() const;
    const std::shared_ptr<pf::Label>& videoLabel() const { return videoLabel_; }

    // A movie's length as the tile shows it: whole minutes and seconds of the whole seconds.
    static std::string durationText(double seconds);

private:
    void loadThumbnailByPHAsset(ModelPHAssetOne& model);

    std::shared_ptr<pf::ImageView> assetImageView_;
    std::shared_ptr<pf::Label> videoLabel_;
    std::shared_ptr<pf::ImageView> videoImageView_;
    std::shared_ptr<pf::ImageView> overlayView_;
    std::weak_ptr<AssetViewDelegate> delegate_;  // the grid
    std::shared_ptr<ModelPHAssetOne> model_;
};

}  // namespace qv
