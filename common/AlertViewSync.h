#pragma once
// An alert that hands the index of the tapped button (0 for the first title) to a completion
// block. It returns before any button is tapped; the completion runs once, on the main thread.
// The object lives as long as the alert's buttons, which hold it.
// While alerts are disabled (AlertView::setDisableAlert) nothing is shown and the completion
// gets -1, the answer of no button chosen.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class AlertViewSync {
public:
    using Completion = std::function<void(int64_t buttonIndex)>;

    // Every title becomes a default-style button; there is no cancel button.
    static void createNewSyncAlertView(const std::string& title, const std::string& message, Completion completion,
                                       const std::vector<std::string>& buttonTitles);

    // The chosen index, -1 until a button is tapped.
    int64_t res = -1;
    Completion completion;

    // A button was tapped: keeps the index and calls the completion with it (the tag is not used).
    void alertViewTag(int64_t tag, int64_t didDismissWithButtonIndex);
};

}  // namespace qv
