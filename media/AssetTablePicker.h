#pragma once
// The photo picker's grid of one album: four 75-point tiles a row, 79-point rows, only the
// items whose data is on the device, in the library's order.
//
//   loaded ─▶ title "word_loading", no rows ─▶ the list built on a global queue, handed to the
//   main queue whole ─▶ each item asked whether it is on the device (answers on the main thread;
//   an item neither picture nor movie counts as not on it) ─▶ all answered: the absent ones
//   removed, the rows shown, title "word_photo_select"
//
// A tap toggles a tile within the limit (maxSelectCount below 1: none; over it the alert
// "title_error" / "message_can_not_select_more_photo2"); with the picker's maxSelectedCount 1
// the first tap finishes. Done finishes: the delegate's will-finish, the chosen items in grid
// order handed to the picker's export behind the progress overlay, the result to the delegate.
// Back discards the grid and its selection. Main thread only; the preparation's thread shares
// nothing with the screen but the list it hands over.

#include "media/AssetViewDelegate.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/TableViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class AlbumPickerController;
struct ModelPHAssetOne;

class AssetTablePicker : public pf::TableViewController, public AssetViewDelegate {
public:
    static constexpr double kRowHeight = 79;
    static constexpr int64_t kColumns = 4;

    AssetTablePicker(pf::PhotoCollection assetGroup, int64_t maxSelectCount, std::weak_ptr<AlbumPickerController> parent);

    void viewDidLoad() override;

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    bool shouldAssetViewtoggleSelection(bool isSelected) override;
    void dismissIfNeed() override;

    // Done: finishes with the chosen items.
    void dismiss();

    // Every item has an answer.
    bool isLoadFinishPickerAssetViews() const;
    int64_t selectedAssetCount() const;
    const std::vector<std::shared_ptr<ModelPHAssetOne>>& pickerAssetViews() const { return pickerAssetViews_; }
    const pf::PhotoCollection& assetGroup() const { return assetGroup_; }

private:
    // On the preparation's thread: the album's items as models, their answers asked for.
    static void preparePhotos(std::weak_ptr<AssetTablePicker> weak, pf::PhotoCollection collection);
    void takeList(std::vector<std::shared_ptr<ModelPHAssetOne>> models);
    void report(size_t index, bool onDevice);
    void finishLoadingIfAnswered();
    std::vector<std::shared_ptr<ModelPHAssetOne>> assetViewsForIndexPath(pf::IndexPath indexPath) const;

    pf::PhotoCollection assetGroup_;
    int64_t maxSelectCount_ = -1;
    std::weak_ptr<AlbumPickerController> parent_;
    std::vector<std::shared_ptr<ModelPHAssetOne>> pickerAssetViews_;
    bool listTaken_ = false;
    bool finishing_ = false;
};

}  // namespace qv
