#pragma once
// A row of the photo picker's grid: four tiles, tile i at x = m + (m + 75) × i, y = 2, where
// m is 15 points on a screen with a side of 812 points and 4 otherwise. Main thread only.

#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>
#include <vector>

namespace qv {

class AssetView;
class AssetViewDelegate;
struct ModelPHAssetOne;

class AssetCell : public pf::TableViewCell {
public:
    static constexpr size_t kTiles = 4;
    static constexpr const char* kReuseIdentifier = "Cell";

    explicit AssetCell(std::weak_ptr<AssetViewDelegate> delegate);

    // Tile i shows models[i], or nothing where the row is short.
    void setAssetViewContent(const std::vector<std::shared_ptr<ModelPHAssetOne>>& models);
    const std::array<std::shared_ptr<AssetView>, kTiles>& assetViews() const { return assetViews_; }

    // The left margin and the gap of the tiles on this screen.
    static double margin();

private:
    std::array<std::shared_ptr<AssetView>, kTiles> assetViews_;
};

}  // namespace qv
