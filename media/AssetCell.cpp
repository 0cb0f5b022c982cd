/*
 * Lays out the four reusable tiles of one grid row and refills them when the row is given new
 * content.
 */
#include "media/AssetCell.h"

#include "common/QVCommon.h"
#include "media/AssetView.h"

namespace qv {

namespace {

constexpr double kTallScreenMargin = 15;
constexpr double kMargin = 4;
constexpr double kTileTop = 2;

}  // namespace

double AssetCell::margin() { return QVCommon::isIphoneXOverScreenSize() ? kTallScreenMargin : kMargin; }

AssetCell::AssetCell(std::weak_ptr<AssetViewDelegate> delegate)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    const double m = margin();
    for (size_t i = 0; i < kTiles; ++i) {
        // With a margin of 4 the tiles start at 4, 83, 162 and 241; with 15, at 15, 105, 195 and
        // 285.
        const double x = m + (m + AssetView::kSide) * static_cast<double>(i);
        auto tile = std::make_shared<AssetView>(pf::Rect(x, kTileTop, AssetView::kSide, AssetView::kSide));
        tile->setDelegate(delegate);
        contentView()->addSubview(tile);
        assetViews_[i] = tile;
    }
}

void AssetCell::setAssetViewContent(const std::vector<std::shared_ptr<ModelPHAssetOne>>& models) {
    // Short rows pass null to the remaining tiles, so a reused cell drops what it showed before.
    for (size_t i = 0; i < kTiles; ++i) assetViews_[i]->refreshView(i < models.size() ? models[i] : nullptr);
}

}  // namespace qv
