/*
 * Turns the one-block-per-button interface of AlertView into a single completion that takes an
 * index. The blocks share one object, and each carries its own position in the titles.
 */
#include "common/AlertViewSync.h"

#include "common/AlertView.h"
#include "common/QVCommon.h"

namespace qv {

void AlertViewSync::createNewSyncAlertView(const std::string& title, const std::string& message, Completion completion,
                                           const std::vector<std::string>& buttonTitles) {
    auto sync = std::make_shared<AlertViewSync>();
    sync->completion = std::move(completion);
    if (AlertView::disableAlert()) {
        // Takes the same path as a tap, so res and the completion both get -1.
        QVCommon::runInMainThread([sync] { sync->alertViewTag(0, -1); });
        return;
    }
    std::vector<AlertView::Block> blocks;
    for (size_t i = 0; i < buttonTitles.size(); ++i) {
        blocks.emplace_back([sync, i] { sync->alertViewTag(0, static_cast<int64_t>(i)); });
    }
    AlertView::alertWithTitle(title, message, buttonTitles, blocks, {}, {});
}

void AlertViewSync::alertViewTag(int64_t /*tag*/, int64_t didDismissWithButtonIndex) {
    // Stored before the call, so a completion that reads res finds the new index.
    res = didDismissWithButtonIndex;
    if (completion) completion(didDismissWithButtonIndex);
}

}  // namespace qv
