#pragma once
// One choice of an alert or action sheet: a title, a style, an enabled flag and a handler that
// runs after the alert is dismissed.

#include <functional>
#include <memory>
#include <string>

namespace pf {

enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::string title, AlertActionStyle style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    static std::shared_ptr<AlertAction> actionWithTitle(std::string title, AlertActionStyle style, Handler handler = {}) {
        return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
    }

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        enabled_ = enabled;
        if (onEnabledChanged_) onEnabledChanged_();
    }
    void runHandler() {
        if (handler_) handler_(*this);
    }
    // The alert keeps its button in step through this.
    void setEnabledChangeHandler(std::function<void()> handler) { onEnabledChanged_ = std::move(handler); }

private:
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
    std::function<void()> onEnabledChanged_;
};

}  // namespace pf
