/*
 * Loads one album in the background, filters it to the items present on the device and turns taps
 * into a selection. A worker thread builds the models and posts them to the main queue; the
 * library's answers then come back by index through report. The last answer triggers the pass that
 * drops absent items and shows the rows. The selection lives in the models' isSelected flags,
 * which the tiles set and which the limit check and dismiss read.
 */
#include "media/AssetTablePicker.h"

#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "media/AlbumPickerController.h"
#include "media/AssetCell.h"
#include "media/ModelPHAssetOne.h"
#include "media/VeskImagePickerController.h"
#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/BarButtonItem.h"

namespace qv {

AssetTablePicker::AssetTablePicker(pf::PhotoCollection assetGroup, int64_t maxSelectCount,
                                   std::weak_ptr<AlbumPickerController> parent)
    : assetGroup_(std::move(assetGroup)), maxSelectCount_(maxSelectCount), parent_(std::move(parent)) {}

void AssetTablePicker::viewDidLoad() {
    pf::TableViewController::viewDidLoad();
    view()->setBackgroundColor(QVCommon::dynamicWhiteColor());
    tableView()->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    tableView()->setAllowsSelection(false);
    std::weak_ptr<AssetTablePicker> weak = std::static_pointer_cast<AssetTablePicker>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Done, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->dismiss();
        }));
    navigationItem().setTitle(pf::localized("word_loading"));
    // Only a weak pointer and a copy of the collection go to the worker, so a closed screen is not
    // kept alive by the loading.
    pf::DispatchQueue::global()->async([weak, collection = assetGroup_] { preparePhotos(weak, collection); });
}

void AssetTablePicker::preparePhotos(std::weak_ptr<AssetTablePicker> weak, pf::PhotoCollection collection) {
    auto& library = pf::PhotoLibrary::shared();
    const auto assets = library.fetchAssetsInCollection(collection);
    std::vector<std::shared_ptr<ModelPHAssetOne>> models;
    models.reserve(assets.size());
    for (const auto& asset : assets) {
        auto model = std::make_shared<ModelPHAssetOne>();
        model->asset = asset;
        const bool judged = asset.mediaType == pf::PhotoAsset::MediaType::Photo ||
                            asset.mediaType == pf::PhotoAsset::MediaType::Video;
        // Items that are neither photo nor video are not asked about below, so they need their
        // answer here or loading would not end.
        if (!judged) model->isInLocalAlbum = ModelPHAssetOne::kNotOnDevice;
        models.push_back(std::move(model));
    }
    // The list reaches the main queue before any answer about its items.
    pf::DispatchQueue::main()->async([weak, models = std::move(models)]() mutable {
        if (auto self = weak.lock()) self->takeList(std::move(models));
    });
    // The models have been moved away by now, so the requests work from assets and return only an
    // index; indices stay valid because nothing is removed until each item has its answer.
    for (size_t index = 0; index < assets.size(); ++index) {
        const auto& asset = assets[index];
        if (asset.mediaType == pf::PhotoAsset::MediaType::Photo) {
            library.requestImageDataAsync(asset, false, [weak, index](std::optional<pf::PhotoImageData> data) {
                if (auto self = weak.lock()) self->report(index, data.has_value());
            });
        } else if (asset.mediaType == pf::PhotoAsset::MediaType::Video) {
            library.requestPlayerItemForVideo(asset, false, [weak, index](bool playable) {
                if (auto self = weak.lock()) self->report(index, playable);
            });
        }
    }
}

void AssetTablePicker::takeList(std::vector<std::shared_ptr<ModelPHAssetOne>> models) {
    pickerAssetViews_ = std::move(models);
    listTaken_ = true;
    // Needed for a list with no photo or video in it, where no report call would follow.
    finishLoadingIfAnswered();
}

void AssetTablePicker::report(size_t index, bool onDevice) {
    if (index >= pickerAssetViews_.size()) return;
    auto& model = *pickerAssetViews_[index];
    // The first answer stands. This also stops a repeated answer that arrives after the removal,
    // when the index may point at a different item.
    if (model.isInLocalAlbum != ModelPHAssetOne::kUnknown) return;
    model.isInLocalAlbum = onDevice ? ModelPHAssetOne::kOnDevice : ModelPHAssetOne::kNotOnDevice;
    finishLoadingIfAnswered();
}

// Stays true after the removal, since the models left are all answered; the row count depends on
// that.
bool AssetTablePicker::isLoadFinishPickerAssetViews() const {
    if (!listTaken_) return false;
    for (const auto& model : pickerAssetViews_) {
        if (!model->asset || model->isInLocalAlbum < 0) return false;
    }
    return true;
}

void AssetTablePicker::finishLoadingIfAnswered() {
    if (pickerAssetViews_.empty() || !isLoadFinishPickerAssetViews()) return;
    std::erase_if(pickerAssetViews_,
                  [](const auto& model) { return model->isInLocalAlbum == ModelPHAssetOne::kNotOnDevice; });
    tableView()->reloadData();
    navigationItem().setTitle(pf::localized("word_photo_select"));
}

int64_t AssetTablePicker::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    if (!isLoadFinishPickerAssetViews()) return 0;
    // Rounds up: 9 items give (9 + 4 - 1) / 4 = 3 rows, the last holding one tile.
    return (static_cast<int64_t>(pickerAssetViews_.size()) + kColumns - 1) / kColumns;
}

std::vector<std::shared_ptr<ModelPHAssetOne>> AssetTablePicker::assetViewsForIndexPath(pf::IndexPath indexPath) const {
    std::vector<std::shared_ptr<ModelPHAssetOne>> row;
    const size_t first = static_cast<size_t>(indexPath.row * kColumns);
    // For row 2 of 9 items this starts at 8 and stops after one model.
    for (size_t i = first; i < first + static_cast<size_t>(kColumns) && i < pickerAssetViews_.size(); ++i) {
        row.push_back(pickerAssetViews_[i]);
    }
    return row;
}

std::shared_ptr<pf::TableViewCell> AssetTablePicker::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<AssetCell>(table.dequeueReusableCellWithIdentifier(AssetCell::kReuseIdentifier));
    if (!cell) {
        std::weak_ptr<AssetTablePicker> weak = std::static_pointer_cast<AssetTablePicker>(shared_from_this());
        cell = std::make_shared<AssetCell>(weak);
    }
    cell->setAssetViewContent(assetViewsForIndexPath(indexPath));
    return cell;
}

double AssetTablePicker::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

int64_t AssetTablePicker::selectedAssetCount() const {
    int64_t count = 0;
    for (const auto& model : pickerAssetViews_) count += model->isSelected ? 1 : 0;
    return count;
}

bool AssetTablePicker::shouldAssetViewtoggleSelection(bool isSelected) {
    // Deselecting is allowed even at the limit. With a limit of 3, a third choice passes since 2 <
    // 3, and a fourth raises the alert.
    if (isSelected || maxSelectCount_ < 1 || selectedAssetCount() < maxSelectCount_) return true;
    AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_can_not_select_more_photo2"));
    return false;
}

void AssetTablePicker::dismissIfNeed() {
    const auto album = parent_.lock();
    const auto picker = album ? album->parent() : nullptr;
    // Reads the picker's limit, not this grid's own maxSelectCount_.
    if (picker && picker->maxSelectedCount() == 1) dismiss();
}

void AssetTablePicker::dismiss() {
    const auto album = parent_.lock();
    const auto picker = album ? album->parent() : nullptr;
    // finishing_ is not reset once set, so a grid hands over its choice once, even if Done is
    // tapped again during the export.
    if (!picker || finishing_) return;
    finishing_ = true;
    std::vector<pf::PhotoAsset> chosen;
    for (const auto& model : pickerAssetViews_) {
        if (model->isSelected && model->asset) chosen.push_back(*model->asset);
    }
    picker->finishWithGrid(*this, std::move(chosen));
}

}  // namespace qv
