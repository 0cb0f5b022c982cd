#include "app/QuorvaneAppDelegate.h"

#include "app/ActivityOverlay.h"
#include "platform/ui/Application.h"

namespace qv {

QuorvaneAppDelegate& QuorvaneAppDelegate::shared() {
    static auto* delegate = new QuorvaneAppDelegate;  // leaked on purpose: lives as long as the process
    return *delegate;
}

void QuorvaneAppDelegate::forceLogout() {
    ++forceLogoutCalls_;
    // A step may add steps; run the ones present now.
    const std::vector<Step> steps = forceLogoutSteps_;
    for (const Step& step : steps) step();
}

void QuorvaneAppDelegate::addForceLogoutStep(Step step) {
    if (step) forceLogoutSteps_.push_back(std::move(step));
}

void QuorvaneAppDelegate::registPushNotification() {
    ++pushRegistrations_;
    pf::Application::shared().registerForRemoteNotifications();
}

void QuorvaneAppDelegate::showActivitor(const std::string& titleKey) { ActivityOverlay::show(titleKey); }

void QuorvaneAppDelegate::showActivitor() { ActivityOverlay::show(); }

void QuorvaneAppDelegate::hideActivitor() { ActivityOverlay::hide(); }

void QuorvaneAppDelegate::resetForTesting() {
    forceLogoutCalls_ = 0;
    pushRegistrations_ = 0;
    forceLogoutSteps_.clear();
    passwordChange_.reset();
    ActivityOverlay::resetForTesting();
}

}  // namespace qv
