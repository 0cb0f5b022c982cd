#pragma once
// The multi-select photo and movie picker over the device's photo library: a bar with cancel,
// the title and done, and a grid of the library's items, oldest first. A tap on an item chooses
// it (a blue frame and a check mark) or lets it go; done exports each chosen item to a new
// temporary file (photos as JPEG, movies as they are) and hands the delegate one dictionary per
// item, in the order they were chosen; cancel hands it nothing. The picker never closes itself
// unless told so (setIsWillBack); whoever presented it dismisses it.
// Main thread only.

#include "media/VeskImagePickerControllerDelegate.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class ScrollView;
}  // namespace pf

namespace qv {

class VeskImagePickerController : public pf::ViewController {
public:
    // Keys and values of a chosen item's dictionary.
    static constexpr std::string_view kMediaURL = "UIImagePickerControllerMediaURL";
    static constexpr std::string_view kMediaType = "UIImagePickerControllerMediaType";
    static constexpr std::string_view kCreateDate = "UIImagePickerControllerCreateDate";
    static constexpr std::string_view kTypePhoto = "ALAssetTypePhoto";
    static constexpr std::string_view kTypeVideo = "ALAssetTypeVideo";
    // The temporary folder's category the exported files go to.
    static constexpr std::string_view kExportFolder = "picker";

    // A picker without a limit on the number of items.
    static std::shared_ptr<VeskImagePickerController> initImagePicker();

    void setDelegateVesk(std::weak_ptr<VeskImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<VeskImagePickerControllerDelegate> delegateVesk() const { return delegate_.lock(); }
    // YES closes the picker (dismissed from its presenter).
    void setIsWillBack(bool willBack);
    // setMaxSelectedCount: with 1 the first tapped item finishes the picker; 0 (the default)
    // leaves the count open.
    void setMaxSelectedCount(size_t count) { maxSelectedCount_ = count; }
    // A delegate the picker keeps alive for as long as it lives (the single-pick hand-back).
    void holdDelegate(std::shared_ptr<VeskImagePickerControllerDelegate> delegate) {
        heldDelegate_ = delegate;
        delegate_ = delegate;
    }

    void viewDidLoad() override;

    // The library's items as shown, and the indexes chosen so far in the order of choosing.
    const std::vector<pf::PhotoAsset>& assets() const { return assets_; }
    const std::vector<size_t>& chosen() const { return chosen_; }

    VeskImagePickerController() = default;

private:
    void buildBar();
    void buildGrid();
    void toggle(size_t index);
    void finish();
    void cancel();
    // The chosen items exported; an item that cannot be exported is left out.
    pf::Value::Array exportChosen() const;

    std::weak_ptr<VeskImagePickerControllerDelegate> delegate_;
    std::shared_ptr<VeskImagePickerControllerDelegate> heldDelegate_;
    size_t maxSelectedCount_ = 0;
    std::vector<pf::PhotoAsset> assets_;
    std::vector<size_t> chosen_;
    std::vector<std::shared_ptr<pf::Button>> tiles_;
    std::shared_ptr<pf::Button> doneButton_;
    std::shared_ptr<pf::ScrollView> grid_;
};

}  // namespace qv
