#pragma once
// An alert (centred box) or action sheet (from the bottom) with a title, a message, text fields
// (alerts only) and action buttons. Presented over the current screen, which stays visible.
// Tapping an enabled action dismisses the alert, then runs the action's handler. Tapping the
// dimmed screen outside an action sheet does the same for its cancel action, if it has one.

#include "platform/ui/AlertAction.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class BarButtonItem;
class Button;
class TextField;

enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1, PopoverArrowDirectionDown = 2, PopoverArrowDirectionLeft = 4,
    PopoverArrowDirectionRight = 8, PopoverArrowDirectionAny = 15
};

// Where a sheet points from on larger screens; recorded only on the phone.
struct PopoverPresentation {
    std::weak_ptr<View> sourceView;
    Rect sourceRect;
    std::shared_ptr<BarButtonItem> barButtonItem;
    unsigned permittedArrowDirections = PopoverArrowDirectionAny;
};

class AlertController : public ViewController {
public:
    AlertController(std::string title, std::string message, AlertControllerStyle style);
    static std::shared_ptr<AlertController> alertControllerWithTitle(std::string title, std::string message,
                                                                     AlertControllerStyle style);

    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    AlertControllerStyle preferredStyle() const { return style_; }

    // A second cancel action is refused (and logged), as the platform allows only one.
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    std::shared_ptr<AlertAction> preferredAction() const { return preferredAction_; }
    void setPreferredAction(std::shared_ptr<AlertAction> action) { preferredAction_ = std::move(action); }
    // Alerts only; ignored (and logged) for action sheets.
    void addTextFieldWithConfigurationHandler(const std::function<void(TextField&)>& configure);
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }
    PopoverPresentation& popoverPresentationController() { return popover_; }

    // A person tapped the action of that title; false when there is none or it is disabled.
    bool tapAction(const std::string& title);
    std::shared_ptr<Button> buttonForAction(const AlertAction& action) const;

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void choose(const std::shared_ptr<AlertAction>& action);
    void chooseCancel();
    std::vector<std::shared_ptr<AlertAction>> actionsInDisplayOrder() const;

    std::string message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferredAction_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::pair<std::shared_ptr<AlertAction>, std::shared_ptr<Button>>> buttons_;
    PopoverPresentation popover_;
};

}  // namespace pf
