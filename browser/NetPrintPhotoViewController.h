#pragma once
// The thumbnail grid of a net-print registration: one 75-point tile per preview address, four
// to a row, each a placeholder until its picture arrives (fetched by NetPrintPreviewFetch, at
// most four at once); a tap on a tile opens the preview screen at that page. A picture that
// arrives while the preview is on top is shown there too; one that arrives after the screen
// went is dropped. Leaving the screen (pushed over or popped) keeps the list from reloading on
// its next appearance. Main thread only.

#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
class Image;
class ScrollView;
}  // namespace pf

namespace qv {

class NetPrintPhotoModel;

class NetPrintPhotoViewController : public QVViewController {
public:
    static constexpr int64_t kFirstTileTag = 1000;
    static constexpr double kTileSide = 75;
    static constexpr int64_t kTilesPerRow = 4;

    // initWithThumbnails: one model per address, in order; the fetches start with the view.
    static std::shared_ptr<NetPrintPhotoViewController> create(const std::vector<std::string>& thumbnails);

    const std::vector<std::shared_ptr<NetPrintPhotoModel>>& showThumbnails() const { return showThumbnails_; }
    const std::shared_ptr<pf::ScrollView>& scroll() const { return scroll_; }
    std::shared_ptr<pf::Button> tile(size_t index) const;
    // Opens the preview at the tile's page.
    void clickNetPrintThumbnail(const pf::Button& tile);

    void loadView() override;
    void viewWillDisappear(bool animated) override;

private:
    NetPrintPhotoViewController() = default;
    void startFetches();
    void takePicture(size_t index, const pf::Image& picture);

    std::vector<std::shared_ptr<NetPrintPhotoModel>> showThumbnails_;
    std::shared_ptr<pf::ScrollView> scroll_;
    std::vector<std::shared_ptr<pf::Button>> tiles_;
};

}  // namespace qv
