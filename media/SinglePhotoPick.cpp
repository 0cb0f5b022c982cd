/*
 * Wraps the photo picker so that the caller gets one optional path. Picking and cancelling both
 * end in finish(), which closes the picker and then calls the hand-back.
 */
#include "media/SinglePhotoPick.h"

#include "media/VeskImagePickerController.h"

namespace qv {

std::shared_ptr<pf::ViewController> SinglePhotoPick::makePicker(ScreenRegistry::PhotoHandBack handBack) {
    auto picker = VeskImagePickerController::initImagePicker();
    picker->setMaxSelectedCount(1);
    // The constructor is private, so std::make_shared could not call it; hence the plain new.
    picker->holdDelegate(std::shared_ptr<SinglePhotoPick>(new SinglePhotoPick(std::move(handBack))));
    return picker;
}

void SinglePhotoPick::veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                             const pf::Value::Array& info) {
    // Stays empty for an empty list or an empty path string, so the caller never receives "" as a
    // path.
    std::optional<std::string> path;
    if (!info.empty()) {
        const std::string file = info.front().get(std::string(VeskImagePickerController::kMediaURL)).toString();
        if (!file.empty()) path = file;
    }
    finish(picker, path);
}

void SinglePhotoPick::veskImagePickerControllerDidCancel(VeskImagePickerController& picker) {
    finish(picker, std::nullopt);
}

void SinglePhotoPick::finish(VeskImagePickerController& picker, const std::optional<std::string>& path) {
    // The hand-back outlives the picker's dismissal (the picker holds this object).
    auto handBack = handBack_;
    picker.dismissViewControllerAnimated(true);
    // With an empty hand-back the picker just closes.
    if (handBack) handBack(path);
}

}  // namespace qv
