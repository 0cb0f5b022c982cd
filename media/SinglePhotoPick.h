#pragma once
// The hand-back of the photo picker in single-pick mode: the picker closes, then the one
// picked file's path (nothing on cancel or when the export failed) goes to whoever asked.
// The picker keeps it alive. Main thread only.

#include "media/VeskImagePickerControllerDelegate.h"
#include "screens/ScreenRegistry.h"

#include <memory>

namespace pf {
class ViewController;
}

namespace qv {

class SinglePhotoPick : public VeskImagePickerControllerDelegate {
public:
    // The picker to present, in single-pick mode, handing back through `handBack`.
    static std::shared_ptr<pf::ViewController> makePicker(ScreenRegistry::PhotoHandBack handBack);

    void veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                const pf::Value::Array& info) override;
    void veskImagePickerControllerDidCancel(VeskImagePickerController& picker) override;

private:
    explicit SinglePhotoPick(ScreenRegistry::PhotoHandBack handBack) : handBack_(std::move(handBack)) {}
    void finish(VeskImagePickerController& picker, const std::optional<std::string>& path);

    ScreenRegistry::PhotoHandBack handBack_;
};

}  // namespace qv
