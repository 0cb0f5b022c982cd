/*
 * Builds alerts and hands them to QVCommon for showing, by two routes. Simple alerts fill an
 * AlertView value and call show(), while block alerts go through the static overload that takes
 * lists. Both routes look at the shared disable switch first, then move to the main thread if
 * needed by calling themselves again there, so the switch is checked a second time before anything
 * is built.
 */
#include "common/AlertView.h"

#include "common/AlertButtons.h"
#include "common/QVCommon.h"

#include "platform/foundation/Localization.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"

namespace qv {

// Atomic because the switch is read on the calling thread, before the move to the main thread.
std::atomic<bool> AlertView::disableAlert_{false};

namespace {

// A null buttonTitle keeps the localised title set by the constructor; a given one replaces it,
// even when it is empty.
void showOneButton(const std::string& title, const std::string& message, const std::string* buttonTitle = nullptr) {
    AlertView alert;
    alert.title = title;
    alert.message = message;
    if (buttonTitle) alert.cancelButtonTitle = *buttonTitle;
    alert.show();
}

}  // namespace

AlertView::AlertView() : cancelButtonTitle(pf::localized("alert_ok")) {}

void AlertView::show() {
    if (disableAlert()) return;
    if (!pf::RunLoop::isMainThread()) {
        // The lambda owns a copy, because the caller's AlertView may be a local that is gone when
        // the main thread gets to it. It is mutable since show() is not const.
        QVCommon::runInMainThread([copy = *this]() mutable { copy.show(); });
        return;
    }
    auto alert = pf::AlertController::alertControllerWithTitle(title, message, pf::AlertControllerStyle::Alert);
    alert->addAction(pf::AlertAction::actionWithTitle(cancelButtonTitle, pf::AlertActionStyle::Cancel));
    // No list and an empty list give the same result: the cancel button alone.
    for (const std::string& other : otherButtonTitles.value_or(std::vector<std::string>{})) {
        alert->addAction(pf::AlertAction::actionWithTitle(other, pf::AlertActionStyle::Default));
    }
    QVCommon::showAlertController(alert);
}

void AlertView::alertWithMessage(const std::string& message) { showOneButton({}, message); }

void AlertView::alertWithTitle(const std::string& title) { showOneButton(title, {}); }

void AlertView::alertWithTitle(const std::string& title, const std::string& message) { showOneButton(title, message); }

void AlertView::alertWithTitle(const std::string& title, const std::string& message, std::weak_ptr<void> delegate) {
    AlertView alert;
    alert.title = title;
    alert.message = message;
    alert.delegate = std::move(delegate);
    alert.show();
}

void AlertView::alertWithTitle(const std::string& title, const std::string& message, const std::string& buttonTitle) {
    showOneButton(title, message, &buttonTitle);
}

std::shared_ptr<pf::AlertController> AlertView::alertWithTitle(const std::string& title, const std::string& message,
                                                               const std::string& btnOKTitle, Block btnOKBlock,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock) {
    // Lists of one title and one block have equal lengths, so addBlockButtons accepts them even
    // when the block is empty.
    return alertWithTitle(title, message, std::vector<std::string>{btnOKTitle}, std::vector<Block>{std::move(btnOKBlock)},
                          btnCancelTitle, std::move(btnCancelBlock));
}

std::shared_ptr<pf::AlertController> AlertView::alertWithTitle(const std::string& title, const std::string& message,
                                                               const std::vector<std::string>& btnTitleArray,
                                                               const std::vector<Block>& btnBlockArray,
                                                               const std::string& btnCancelTitle, Block btnCancelBlock) {
    if (disableAlert()) {
        // Callers waiting for an answer still get one, through the main thread from whichever
        // thread they call; an alert without a cancel block just returns null.
        if (btnCancelBlock) QVCommon::runInMainThread(std::move(btnCancelBlock));
        return nullptr;
    }
    if (!pf::RunLoop::isMainThread()) {
        // Everything is captured by value, as the referenced arguments may not outlive this call.
        // If the switch is turned on before the lambda runs, the repeated call runs the cancel
        // block instead of showing the alert.
        QVCommon::runInMainThread([=] { alertWithTitle(title, message, btnTitleArray, btnBlockArray, btnCancelTitle, btnCancelBlock); });
        return nullptr;
    }
    auto alert = pf::AlertController::alertControllerWithTitle(title, message, pf::AlertControllerStyle::Alert);
    addBlockButtons(*alert, btnTitleArray, btnBlockArray);
    // Added after the block buttons; btnCancelBlock is moved here, so it must not be used further
    // down.
    addCancelButton(*alert, btnCancelTitle, pf::AlertActionStyle::Cancel, std::move(btnCancelBlock));
    QVCommon::showAlertController(alert);
    return alert;
}

}  // namespace qv
