/*
 * Builds action sheets from titles and blocks and shows them at once. The shorter overloads pass
 * their arguments on to the longest one, which does the work on the main thread. From there a
 * tablet gets a popover presented directly, while other devices go through QVCommon's alert
 * presentation.
 */
#include "common/SheetView.h"

#include "common/AlertButtons.h"
#include "common/AlertQueue.h"
#include "common/QVCommon.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Device.h"

namespace qv {

std::shared_ptr<pf::AlertController> SheetView::sheetWithTitle(const std::string& title, const std::string& message,
                                                               const std::string& btnOKTitle, Block btnOKBlock,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock) {
    return sheetWithTitle(title, message, std::vector<std::string>{btnOKTitle}, std::vector<Block>{std::move(btnOKBlock)},
                          btnCancelTitle, std::move(btnCancelBlock));
}

std::shared_ptr<pf::AlertController> SheetView::sheetWithTitle(const std::string& title, const std::string& message,
                                                               const std::vector<std::string>& btnTitleArray,
                                                               const std::vector<Block>& btnBlockArray,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock) {
    return sheetWithTitle(title, message, btnTitleArray, btnBlockArray, {}, btnCancelTitle, std::move(btnCancelBlock));
}

std::shared_ptr<pf::AlertController> SheetView::sheetWithTitle(const std::string& title, const std::string& message,
                                                               const std::vector<std::string>& btnTitleArray,
                                                               const std::vector<Block>& btnBlockArray,
                                                               const std::vector<bool>& enableArray,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock) {
    // Off the main thread the sheet does not exist yet when this returns, so the caller gets null
    // and must rely on the blocks to learn the choice.
    if (!pf::RunLoop::isMainThread()) {
        // Captures by value, because the caller's strings and arrays may be gone when the queued
        // block runs.
        QVCommon::runInMainThread([=] {
            sheetWithTitle(title, message, btnTitleArray, btnBlockArray, enableArray, btnCancelTitle, btnCancelBlock);
        });
        return nullptr;
    }
    const bool tablet = pf::Device::current().userInterfaceIdiom() == pf::UserInterfaceIdiom::Pad;
    auto sheet = pf::AlertController::alertControllerWithTitle(title, message, pf::AlertControllerStyle::ActionSheet);
    addBlockButtons(*sheet, btnTitleArray, btnBlockArray, enableArray);
    // In UIKit a popover sheet leaves out a cancel-style button, while a destructive one stays
    // visible.
    addCancelButton(*sheet, btnCancelTitle, tablet ? pf::AlertActionStyle::Destructive : pf::AlertActionStyle::Cancel,
                    std::move(btnCancelBlock));
    if (tablet) {
        showiPadSheetControllerMainThread(sheet);
    } else {
        QVCommon::showAlertController(sheet);
    }
    return sheet;
}

// Call on the main thread; unlike sheetWithTitle, this does not switch threads itself.
void SheetView::showiPadSheetControllerMainThread(const std::shared_ptr<pf::AlertController>& alert) {
    // Under the alerts that are up, where it waits its turn.
    const std::shared_ptr<pf::ViewController> top = AlertQueue::presenter();
    // With no screen to present on, nothing is shown, though sheetWithTitle still returns the
    // sheet it built.
    if (!top || !alert) return;
    const pf::Rect bounds = top->view()->bounds();
    pf::PopoverPresentation& popover = alert->popoverPresentationController();
    // The anchor is set before presenting, as a popover needs to know where it belongs.
    popover.sourceView = top->view();
    // A 2 by 2 point square in the middle of the view: bounds of 1024 by 768 give the origin (511,
    // 383), centred on (512, 384).
    popover.sourceRect = pf::Rect((bounds.width() - 2) / 2, (bounds.height() - 2) / 2, 2, 2);
    // Permitting no direction leaves the popover without an arrow, since the anchor is no control
    // to point at.
    popover.permittedArrowDirections = 0;
    top->presentViewController(alert, true);
}

}  // namespace qv
