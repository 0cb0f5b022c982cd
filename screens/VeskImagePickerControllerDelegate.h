#pragma once
// What the photo picker tells the screen that opened it, and the keys of each picked item's
// dictionary. Rooms that may not include the picker's room open it through the screen registry
// (ScreenRegistry::makePhotoPicker) and answer these calls; the picker and its grid stay
// forward-declared here. Called on the main thread.

#include "platform/foundation/Value.h"

#include <string_view>

namespace qv {

class VeskImagePickerController;
class AssetTablePicker;

class VeskImagePickerControllerDelegate {
public:
    // Keys and values of a picked item's dictionary.
    static constexpr std::string_view kMediaURL = "UIImagePickerControllerMediaURL";
    static constexpr std::string_view kMediaType = "UIImagePickerControllerMediaType";
    static constexpr std::string_view kCreateDate = "UIImagePickerControllerCreateDate";
    static constexpr std::string_view kTypePhoto = "ALAssetTypePhoto";
    static constexpr std::string_view kTypeVideo = "ALAssetTypeVideo";

    virtual ~VeskImagePickerControllerDelegate() = default;
    // One dictionary per exported item, in the order the items stand in the grid (the list may
    // be empty). The delegate dismisses the picker.
    virtual void veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                        const pf::Value::Array& info) = 0;
    // Cancel on the album list. The delegate dismisses the picker.
    virtual void veskImagePickerControllerDidCancel(VeskImagePickerController& picker) = 0;
    // The grid whose selection is being finished, before the export starts.
    virtual void veskImagePickerControllerWillFinish(AssetTablePicker& /*grid*/) {}
};

}  // namespace qv
