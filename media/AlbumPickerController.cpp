/*
 * Shows the photo library's collections as a table, one row per album with its title and a
 * thumbnail, and opens the asset grid of the row tapped. Loading starts from the main queue after
 * viewDidLoad, fills assetGroups_ and asks for each cover image asynchronously. Rows therefore
 * appear first without pictures, and every image that arrives triggers another reload. The table
 * callbacks use the row number as an index into assetGroups_, so the two must stay in step.
 */
#include "media/AlbumPickerController.h"

#include "common/QVCommon.h"
#include "media/AssetTablePicker.h"
#include "media/ModelCollectionThumnail.h"
#include "media/VeskImagePickerController.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

namespace qv {

namespace {

constexpr const char* kCellIdentifier = "Cell";

// The candidate created last; of equal dates the first stays.
std::optional<pf::PhotoAsset> latestOf(const std::vector<pf::PhotoAsset>& candidates) {
    // Stays empty for no candidates. Dates 10, 30, 30 give the second asset, because the
    // comparison is strict.
    std::optional<pf::PhotoAsset> chosen;
    for (const auto& asset : candidates) {
        if (!chosen || asset.creationDate.secondsSince1970 > chosen->creationDate.secondsSince1970) chosen = asset;
    }
    return chosen;
}

}  // namespace

AlbumPickerController::AlbumPickerController(int64_t maxSelectCount, std::weak_ptr<VeskImagePickerController> parent)
    : maxSelectCount_(maxSelectCount), parent_(std::move(parent)) {}

void AlbumPickerController::viewDidLoad() {
    pf::TableViewController::viewDidLoad();
    view()->setBackgroundColor(QVCommon::dynamicWhiteColor());
    navigationItem().setTitle(pf::localized("word_loading"));
    // Callbacks hold the controller weakly, so a pending one neither keeps a closed screen alive
    // nor runs on a destroyed one. shared_from_this() needs a shared_ptr owner, which rules out
    // doing this in the constructor.
    std::weak_ptr<AlbumPickerController> weak = std::static_pointer_cast<AlbumPickerController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Cancel, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->dismiss();
        }));
    // Queued rather than called directly, so viewDidLoad returns with the loading title set before
    // the library is read.
    pf::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->preparePhotos();
    });
}

void AlbumPickerController::preparePhotos() {
    // Emptied first, so that a repeated call does not list the albums twice.
    assetGroups_.clear();
    auto& library = pf::PhotoLibrary::shared();
    std::vector<pf::PhotoCollection> collections = library.fetchUserLibrary();
    // The user library's collections come before the albums, and this order becomes the row order.
    for (auto& album : library.fetchAlbums()) collections.push_back(std::move(album));
    std::weak_ptr<AlbumPickerController> weak = std::static_pointer_cast<AlbumPickerController>(shared_from_this());
    for (auto& collection : collections) {
        auto model = std::make_shared<ModelCollectionThumnail>();
        model->collection = std::move(collection);
        assetGroups_.push_back(model);
        loadModelCollectionThumnail(model);
        pf::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->reloadTableView();
        });
    }
    // The loop moves the elements' contents out but leaves the vector's size alone, so this still
    // means nothing was fetched. Without this call no reload would be queued and the loading title
    // would stay.
    if (collections.empty()) reloadTableView();
}

void AlbumPickerController::reloadTableView() {
    tableView()->reloadData();
    navigationItem().setTitle(pf::localized("word_album_select"));
}

void AlbumPickerController::loadModelCollectionThumnail(const std::shared_ptr<ModelCollectionThumnail>& model) {
    auto& library = pf::PhotoLibrary::shared();
    const auto cover = latestOf(library.fetchKeyAssetsInCollection(model->collection));
    // An album without a key asset keeps its row, just without a requested picture.
    if (!cover) return;
    const double scale = pf::Screen::main().scale();
    // The request is in pixels, the row height in points: at scale 2 the image is asked for at
    // twice kRowHeight, and withScale(2) brings it back to row size.
    const double pixels = kRowHeight * scale;
    std::weak_ptr<AlbumPickerController> weak = std::static_pointer_cast<AlbumPickerController>(shared_from_this());
    // If the list is rebuilt meanwhile, the old model is gone and its late image is dropped.
    std::weak_ptr<ModelCollectionThumnail> weakModel = model;
    library.requestImageAsync(*cover, pf::Size{pixels, pixels}, [weak, weakModel, scale](const pf::Image& image) {
        const auto self = weak.lock();
        const auto shown = weakModel.lock();
        if (!self || !shown || image.isNull()) return;
        shown->imageThumnail = image.withScale(scale);
        pf::DispatchQueue::main()->async([weak] {
            if (auto screen = weak.lock()) screen->reloadTableView();
        });
    });
}

int64_t AlbumPickerController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(assetGroups_.size());
}

std::shared_ptr<pf::TableViewCell> AlbumPickerController::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, kCellIdentifier);
    const auto& model = assetGroups_.at(static_cast<size_t>(indexPath.row));
    cell->textLabel()->setText(model->collection.localizedTitle);
    // Assigned even when no thumbnail has arrived, since a reused cell may still carry another
    // album's picture.
    cell->imageView()->setImage(model->imageThumnail);
    cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

double AlbumPickerController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

void AlbumPickerController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= assetGroups_.size()) return;
    std::weak_ptr<AlbumPickerController> weak = std::static_pointer_cast<AlbumPickerController>(shared_from_this());
    auto grid = std::make_shared<AssetTablePicker>(assetGroups_[static_cast<size_t>(indexPath.row)]->collection,
                                                   maxSelectCount_, weak);
    if (auto navigation = navigationController()) navigation->pushViewController(grid, true);
}

void AlbumPickerController::dismiss() {
    // Cancelling is left to the picker that owns the flow; once it is gone, nothing happens.
    if (auto picker = parent()) picker->cancelImagePicker();
}

}  // namespace qv
