#pragma once
// What the photo picker tells the screen that opened it. Called on the main thread.

#include "platform/foundation/Value.h"

namespace qv {

class VeskImagePickerController;

class VeskImagePickerControllerDelegate {
public:
    virtual ~VeskImagePickerControllerDelegate() = default;
    // One dictionary per chosen item, in the order they were chosen (see the picker's keys).
    virtual void veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                        const pf::Value::Array& info) = 0;
    virtual void veskImagePickerControllerDidCancel(VeskImagePickerController& picker) = 0;
    // Before the chosen items are exported.
    virtual void veskImagePickerControllerWillFinish(VeskImagePickerController& /*picker*/) {}
};

}  // namespace qv
