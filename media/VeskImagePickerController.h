#pragma once
// The multi-select photo and movie picker over the device's photo library: a navigation stack
// of the album list (AlbumPickerController) and, for the chosen album, its grid
// (AssetTablePicker). Only items whose data is on the device are offered. Finishing a grid
// exports the chosen items (PickedAssetExport) on a global queue behind the progress overlay
// and hands the delegate one dictionary per exported item, in grid order; Cancel on the album
// list tells the delegate. The picker never closes itself: the delegate dismisses it.
//
//   initImagePicker        no limit
//   initImagePicker2(n)    at most n chosen items in every grid
//   setMaxSelectedCount(1) the first tapped item finishes the grid
//   setIsWillBack(true)    a forced logout: the picker closes; a running export stops after the
//                          item in hand and the delegate gets an empty list
//
// While it exports and closes, the edition configuration holds the chosen items and the picker
// (tmpSelectedAssetsImages, tmpVeskImagePickerController); both are cleared at the hand-over.
// Main thread only, but isWillBack, which the export reads on its queue (an atomic).

#include "platform/foundation/Value.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"
#include "screens/VeskImagePickerControllerDelegate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class AlbumPickerController;
class AssetTablePicker;

class VeskImagePickerController : public pf::NavigationController {
public:
    // Keys and values of a chosen item's dictionary.
    static constexpr std::string_view kMediaURL = VeskImagePickerControllerDelegate::kMediaURL;
    static constexpr std::string_view kMediaType = VeskImagePickerControllerDelegate::kMediaType;
    static constexpr std::string_view kCreateDate = VeskImagePickerControllerDelegate::kCreateDate;
    static constexpr std::string_view kTypePhoto = VeskImagePickerControllerDelegate::kTypePhoto;
    static constexpr std::string_view kTypeVideo = VeskImagePickerControllerDelegate::kTypeVideo;

    static std::shared_ptr<VeskImagePickerController> initImagePicker();
    static std::shared_ptr<VeskImagePickerController> initImagePicker2(int64_t maxCount);

    void setDelegateVesk(std::weak_ptr<VeskImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<VeskImagePickerControllerDelegate> delegateVesk() const { return delegate_.lock(); }
    // 1: the first tapped item finishes the grid; any other value has no effect.
    void setMaxSelectedCount(int64_t count) { maxSelectedCount_ = count; }
    int64_t maxSelectedCount() const { return maxSelectedCount_; }
    // YES: a running export stops after the item in hand (the delegate then gets an empty list)
    // and the picker closes, so nothing of it stays over the login screen. Main thread.
    void setIsWillBack(bool willBack);
    bool isWillBack() const { return isWillBack_->load(); }

    std::shared_ptr<AlbumPickerController> albumList() const;

    // Cancel on the album list.
    void cancelImagePicker();
    // The grid finishes with its chosen items, in grid order.
    void finishWithGrid(AssetTablePicker& grid, std::vector<pf::PhotoAsset> chosen);

    VeskImagePickerController() = default;

private:
    static std::shared_ptr<VeskImagePickerController> make(int64_t maxSelectCount);
    // The export's end, on the main queue.
    void selectedAssetsAfter(const pf::Value::Array& info, bool anyLeftOut);

    std::weak_ptr<VeskImagePickerControllerDelegate> delegate_;
    int64_t maxSelectedCount_ = -1;
    // Shared with a running export, which must not hold the screen.
    std::shared_ptr<std::atomic<bool>> isWillBack_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace qv
