#pragma once
// What a tile of the photo picker's grid asks the grid: may its selection change (it says
// whether it is selected now), and, after every tap, whether the picker should finish.
// Main thread only.

namespace qv {

class AssetViewDelegate {
public:
    virtual ~AssetViewDelegate() = default;
    virtual bool shouldAssetViewtoggleSelection(bool /*isSelected*/) { return true; }
    virtual void dismissIfNeed() {}
};

}  // namespace qv
