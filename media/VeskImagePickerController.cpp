/*
 * Builds the picker's navigation stack and carries a finished grid's items through the export to
 * the delegate. Control crosses queues: the main queue shows the overlay, a global queue exports,
 * and the main queue hands over the result and clears what the configuration held. The delegate is
 * looked up again at the hand-over, so one that went away during the export is skipped while the
 * clean-up still runs.
 */
#include "media/VeskImagePickerController.h"

#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "media/AlbumPickerController.h"
#include "media/AssetTablePicker.h"
#include "media/PickedAssetExport.h"
#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"

namespace qv {

std::shared_ptr<VeskImagePickerController> VeskImagePickerController::make(int64_t maxSelectCount) {
    auto picker = std::make_shared<VeskImagePickerController>();
    // The picker must exist first, as the album list is given a pointer to it. The list becomes
    // the bottom of the stack, where albumList() looks for it.
    picker->setViewControllers({std::make_shared<AlbumPickerController>(maxSelectCount, picker)});
    return picker;
}

std::shared_ptr<VeskImagePickerController> VeskImagePickerController::initImagePicker() { return make(-1); }

std::shared_ptr<VeskImagePickerController> VeskImagePickerController::initImagePicker2(int64_t maxCount) {
    return make(maxCount);
}

std::shared_ptr<AlbumPickerController> VeskImagePickerController::albumList() const {
    auto* self = const_cast<VeskImagePickerController*>(this);
    const auto& stack = self->viewControllers();
    return stack.empty() ? nullptr : std::dynamic_pointer_cast<AlbumPickerController>(stack.front());
}

void VeskImagePickerController::setIsWillBack(bool willBack) {
    // Stored before the dismissal, so a running export can already see it; passing false only
    // resets the flag.
    isWillBack_->store(willBack);
    if (willBack && presentingViewController()) dismissViewControllerAnimated(false);
}

void VeskImagePickerController::cancelImagePicker() {
    auto self = std::static_pointer_cast<VeskImagePickerController>(shared_from_this());
    if (auto delegate = delegateVesk()) delegate->veskImagePickerControllerDidCancel(*self);
}

void VeskImagePickerController::finishWithGrid(AssetTablePicker& grid, std::vector<pf::PhotoAsset> chosen) {
    auto self = std::static_pointer_cast<VeskImagePickerController>(shared_from_this());
    const auto delegate = delegateVesk();
    const auto config = commonAppDelegate::config();
    if (config) {
        config->tmpSelectedAssetsImages.clear();
        config->tmpVeskImagePickerController = self;
    }
    // During this call the configuration already has the picker but an empty item list; the list
    // is filled only afterwards.
    if (delegate) delegate->veskImagePickerControllerWillFinish(grid);
    // A copy, because the next statement moves the items into the export task.
    if (config) config->tmpSelectedAssetsImages = chosen;
    pf::DispatchQueue::main()->async([self, chosen = std::move(chosen)]() mutable {
        commonAppDelegate::showActivitor2(pf::localized("word_proc_preparing"));
        commonAppDelegate::showActivitor2Process(0);
        pf::DispatchQueue::global()->async([self, willBack = self->isWillBack_, chosen = std::move(chosen)]() mutable {
            // Each fraction hops to the main queue, because the export runs off it and the overlay
            // is part of the interface.
            const auto progress = [](double fraction) {
                pf::DispatchQueue::main()->async([fraction] { commonAppDelegate::showActivitor2Process(fraction); });
            };
            auto result = PickedAssetExport::exportAssets(chosen, *willBack, progress);
            // The picker goes back to the main queue inside the task, so its last reference
            // never drops on this thread.
            pf::DispatchQueue::main()->async([self = std::move(self), result = std::move(result)]() mutable {
                self->selectedAssetsAfter(result.info, result.anyLeftOut);
            });
        });
    });
}

void VeskImagePickerController::selectedAssetsAfter(const pf::Value::Array& info, bool anyLeftOut) {
    // Keeps the picker alive to the end, though the delegate may dismiss it and the configuration
    // lets go of it below.
    auto self = std::static_pointer_cast<VeskImagePickerController>(shared_from_this());
    if (auto delegate = delegateVesk()) delegate->veskImagePickerControllerDidFinishPickingMediaWithInfo(*self, info);
    commonAppDelegate::hideActivitor();
    if (const auto config = commonAppDelegate::config()) {
        config->tmpSelectedAssetsImages.clear();
        config->tmpVeskImagePickerController.reset();
    }
    // Comes after the hand-over: the delegate gets its list even when something was left out, and
    // the alert follows.
    if (anyLeftOut) {
        AlertView::alertWithTitle(pf::localized("word_save_failed"), pf::localized("word_save_failed_please_try_again"));
    }
}

}  // namespace qv
