/*
 * Registers closures with ScreenRegistry, so that a memo screen is built only when a day folder or
 * a viewer request asks for it.
 */
#include "memo/MemoConnections.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "memo/MemoCreateViewController.h"
#include "memo/MemoEditViewController.h"
#include "memo/MemoViewController.h"
#include "memo/QVMemoEditViewController.h"
#include "screens/ScreenRegistry.h"

#include <memory>

namespace qv {

void MemoConnections::install() {
    ScreenRegistry::installDateFolder(DateFolderKind::memoFolder, [](const std::shared_ptr<fileInformation>& folder) {
        auto screen = std::make_shared<MemoViewController>();
        std::weak_ptr<MemoViewController> weak = screen;
        // The jump carries the screen and a separate step that loads the folder. The step holds
        // the screen weakly, so it does nothing once the screen is gone; the captured folder stays
        // alive with the step.
        return DateFolderJump{screen, [weak, folder] {
                                  if (auto memos = weak.lock()) memos->accessFolderList(folder);
                              }};
    });
    ScreenRegistry::installViewer(ViewerKind::memoReader, [](const ViewerRequest& request) {
        return std::make_shared<MemoEditViewController>(request.displayName, request.remoteFileUrl);
    });
    ScreenRegistry::installViewer(ViewerKind::memoEditor, [](const ViewerRequest& request) {
        // The record is dereferenced unchecked, so a request of this kind must carry one; a
        // missing text becomes empty.
        const auto& record = *request.record;
        return std::make_shared<QVMemoEditViewController>(record.uk, fileInformation::textOf(record.displayName),
                                                          record.timestamp, request.text.value_or(""));
    });
    ScreenRegistry::installViewer(ViewerKind::binderMemo, [](const ViewerRequest& request) {
        auto screen = std::make_shared<MemoCreateViewController>();
        const auto& record = *request.record;
        // Has to run before the view loads: loadView takes the text, and viewDidLoad the mode,
        // from what this stores.
        screen->initViewData(record.uk, fileInformation::textOf(record.displayName), record.timestamp);
        return screen;
    });
}

}  // namespace qv
