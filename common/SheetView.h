#pragma once
// Action sheets over the platform's alert controller whose buttons run blocks, with per-button
// enabled flags. A phone shows the sheet from the bottom with a cancel-style button; a tablet
// shows it as a popover at the centre of the top screen, without an arrow, with the cancel
// button destructive-styled. The factories may be called from any thread and return at once;
// from another thread the sheet is built and shown on the main thread and no controller is
// returned. Blocks run on the main thread after the sheet has closed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class AlertController;
}  // namespace pf

namespace qv {

class SheetView {
public:
    SheetView() = delete;

    using Block = std::function<void()>;

    static std::shared_ptr<pf::AlertController> sheetWithTitle(const std::string& title, const std::string& message,
                                                               const std::string& btnOKTitle, Block btnOKBlock,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock);
    static std::shared_ptr<pf::AlertController> sheetWithTitle(const std::string& title, const std::string& message,
                                                               const std::vector<std::string>& btnTitleArray,
                                                               const std::vector<Block>& btnBlockArray,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock);
    // Button i is enabled as enableArray[i] says; buttons beyond its end stay enabled.
    static std::shared_ptr<pf::AlertController> sheetWithTitle(const std::string& title, const std::string& message,
                                                               const std::vector<std::string>& btnTitleArray,
                                                               const std::vector<Block>& btnBlockArray,
                                                               const std::vector<bool>& enableArray,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock);

    // Main thread only: a popover from a 2 × 2 point square at the centre of the top screen.
    static void showiPadSheetControllerMainThread(const std::shared_ptr<pf::AlertController>& alert);
};

}  // namespace qv
