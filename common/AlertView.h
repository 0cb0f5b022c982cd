#pragma once
// Message alerts over the platform's alert controller: one-button alerts, and alerts whose
// buttons run blocks. Every factory may be called from any thread and returns at once: from
// another thread the alert is built and presented on the top screen on the main thread, and
// no controller is returned (screens that keep one to dismiss it call on the main thread).
// Button blocks run on the main thread after the alert has closed.
//
// While `disableAlert` is on, no alert is shown: a block alert answers as if its cancel
// button had been tapped (its cancel block runs on the main thread) and returns nil.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class AlertController;
}  // namespace pf

namespace qv {

class AlertView {
public:
    using Block = std::function<void()>;

    // cancelButtonTitle is the localised "alert_ok".
    AlertView();

    std::string title;
    std::string message;
    std::weak_ptr<void> delegate;  // kept, never told anything
    std::string cancelButtonTitle;
    std::optional<std::vector<std::string>> otherButtonTitles;

    // One cancel-style button, then one default-style button per other title; every button
    // only closes the alert.
    void show();

    // ---- one-button alerts (the localised "alert_ok" unless a button title is given)
    static void alertWithMessage(const std::string& message);
    static void alertWithTitle(const std::string& title);
    static void alertWithTitle(const std::string& title, const std::string& message);
    static void alertWithTitle(const std::string& title, const std::string& message, std::weak_ptr<void> delegate);
    static void alertWithTitle(const std::string& title, const std::string& message, const std::string& buttonTitle);

    // ---- alerts whose buttons run blocks; the presented controller is returned
    static std::shared_ptr<pf::AlertController> alertWithTitle(const std::string& title, const std::string& message,
                                                               const std::string& btnOKTitle, Block btnOKBlock,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock);
    // One default-style button per title, running the block of the same index, when the two
    // lists are equally long and not empty (else none of them); a cancel-style button when
    // the cancel title is not empty.
    static std::shared_ptr<pf::AlertController> alertWithTitle(const std::string& title, const std::string& message,
                                                               const std::vector<std::string>& btnTitleArray,
                                                               const std::vector<Block>& btnBlockArray,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock);

    static bool disableAlert() { return disableAlert_.load(); }
    static void setDisableAlert(bool disable) { disableAlert_.store(disable); }

private:
    static std::atomic<bool> disableAlert_;
};

}  // namespace qv
