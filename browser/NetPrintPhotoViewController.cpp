/*
 * Turns a list of picture addresses into a scrolling grid of tiles and opens the paged preview at
 * the one tapped. loadView lays out the tiles and then starts the fetches, whose pictures come
 * back through takePicture by position. An address, its model, its tile and its preview page all
 * share one index. The models are handed to the preview as shared pointers, so a picture stored
 * here is seen there as well.
 */
#include "browser/NetPrintPhotoViewController.h"

#include "browser/NetPrintPhotoModel.h"
#include "browser/NetPrintPhotoShowViewController.h"
#include "browser/NetPrintPreviewFetch.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

namespace qv {

namespace {

double gridHeight() {
    const double bottom = QVCommon::isIphoneXOverScreenSize() ? 64 : 0;
    return CommonAppConfig::getScreenHeight() - 64 - bottom;
}

}  // namespace

std::shared_ptr<NetPrintPhotoViewController> NetPrintPhotoViewController::create(const std::vector<std::string>& thumbnails) {
    std::shared_ptr<NetPrintPhotoViewController> grid(new NetPrintPhotoViewController());
    for (const auto& address : thumbnails) grid->showThumbnails_.push_back(std::make_shared<NetPrintPhotoModel>(address));
    return grid;
}

std::shared_ptr<pf::Button> NetPrintPhotoViewController::tile(size_t index) const {
    return index < tiles_.size() ? tiles_[index] : nullptr;
}

void NetPrintPhotoViewController::loadView() {
    QVViewController::loadView();
    setTitle(pf::localized("word_thumbnail_list"));
    const double width = CommonAppConfig::getScreenWidth();
    scroll_ = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, width, gridHeight()));
    view()->addSubview(scroll_);
    const double margin = QVCommon::isIphoneXOverScreenSize() ? 15 : 4;
    const std::weak_ptr<NetPrintPhotoViewController> weak =
        std::static_pointer_cast<NetPrintPhotoViewController>(shared_from_this());
    double bottom = 0;
    for (size_t i = 0; i < showThumbnails_.size(); ++i) {
        // The remainder gives the column and the whole-number division the row; both are worked
        // out on integers before becoming coordinates. With a margin of 4, index 5 lies in column
        // 1 and row 1, at x 83 and y 83; with 15 it lies at x 105, y 83. Four tiles then take 320
        // or 375 points with their margins.
        const auto column = static_cast<double>(static_cast<int64_t>(i) % kTilesPerRow);
        const auto row = static_cast<double>(static_cast<int64_t>(i) / kTilesPerRow);
        const pf::Rect frame(margin + (margin + kTileSide) * column, 4 + 79 * row, kTileSide, kTileSide);
        auto placeholder = std::make_shared<pf::ImageView>(frame);
        placeholder->setImage(pf::Image::named("NetPrintThumbnail"));
        scroll_->addSubview(placeholder);
        // The button is one point smaller on each side than the placeholder, whose edge stays
        // visible around the picture.
        auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(frame.origin.x + 1, frame.origin.y + 1, kTileSide - 2, kTileSide - 2));
        // clickNetPrintThumbnail subtracts the same base to get the index back.
        button->setTag(kFirstTileTag + static_cast<int64_t>(i));
        button->setClipsToBounds(true);
        button->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control& sender) {
            if (auto self = weak.lock()) self->clickNetPrintThumbnail(static_cast<pf::Button&>(sender));
        });
        scroll_->addSubview(button);
        tiles_.push_back(button);
        // Tiles are added row by row, so the last one is also the lowest and sets the content
        // height: 162 for six tiles, 0 for none.
        bottom = frame.maxY() + 4;
    }
    scroll_->setContentSize({width, bottom});
    // Must come after the loop: takePicture checks the index against the models only and then uses
    // it on tiles_, so both lists must have the same length by then.
    startFetches();
}

void NetPrintPhotoViewController::startFetches() {
    const auto self = std::static_pointer_cast<NetPrintPhotoViewController>(shared_from_this());
    for (size_t i = 0; i < showThumbnails_.size(); ++i) {
        // The handler captures just the index and receives the grid as an argument, so the closure
        // itself does not keep the screen alive.
        NetPrintPreviewFetch::fetch<NetPrintPhotoViewController>(
            showThumbnails_[i]->urlStr, self,
            [i](NetPrintPhotoViewController& grid, const pf::Image& picture) { grid.takePicture(i, picture); });
    }
}

void NetPrintPhotoViewController::takePicture(size_t index, const pf::Image& picture) {
    // A null picture leaves the placeholder in view and the model without an image.
    if (!picture || index >= showThumbnails_.size()) return;
    // Stored before anything is shown, so a preview opened later finds the picture in the model.
    showThumbnails_[index]->image = picture;
    const auto& button = tiles_[index];
    auto shown = std::make_shared<pf::ImageView>(button->bounds());
    shown->setImage(picture);
    shown->setContentMode(pf::ContentMode::ScaleAspectFill);
    shown->setClipsToBounds(true);
    // The picture lies over the button, so it must not take the taps meant for it.
    shown->setUserInteractionEnabled(false);
    button->addSubview(shown);
    const auto navigation = navigationController();
    // The cast gives null when another screen is on top; the picture then goes to the tile and the
    // model alone.
    auto preview = navigation ? std::dynamic_pointer_cast<NetPrintPhotoShowViewController>(navigation->topViewController())
                              : nullptr;
    if (preview) preview->refreshModel(static_cast<int64_t>(index), *showThumbnails_[index]);
}

void NetPrintPhotoViewController::clickNetPrintThumbnail(const pf::Button& tile) {
    const auto navigation = navigationController();
    if (!navigation) return;
    auto preview = NetPrintPhotoShowViewController::create(showThumbnails_);
    navigation->pushViewController(preview, true);
    // Comes after the push and loads the preview's view if that has not happened yet. Tag 1005
    // opens index 5, the sixth page.
    preview->scrollToIndex(tile.tag() - kFirstTileTag);
}

void NetPrintPhotoViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    // Also runs when the preview is pushed over the grid. Setting the flag again on the way back
    // does no more than the first time, as it is a plain switch and the list skips a single
    // reload.
    if (auto hub = commonAppDelegate::calDataManger()) hub->netprintArrayNeedRefresh = false;
}

}  // namespace qv
