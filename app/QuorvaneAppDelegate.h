#pragma once
// The application delegate's services that the sign-in screens call: forced logout, push
// registration, the application-wide password-change prompt and the activity overlay.
//
// Today these are seams: each records its calls, and forced logout runs the steps that the
// modules owning the session install (the data hub, the prompt). The application core fills
// in the rest of start-up and the session's end.
// forceLogout and registPushNotification run on the main thread; the counters may be read
// from any thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class QVPasswordChange;

class QuorvaneAppDelegate {
public:
    using Step = std::function<void()>;

    static QuorvaneAppDelegate& shared();

    // Ends the session: runs the installed steps in the order they were added. It does not
    // change the screens; callers pop to the login screen themselves.
    void forceLogout();
    void addForceLogoutStep(Step step);
    int forceLogoutCalls() const { return forceLogoutCalls_.load(); }

    // Asks for notice permission and registers the application for remote notifications.
    void registPushNotification();
    int pushRegistrations() const { return pushRegistrations_.load(); }

    // The application-wide password-change prompt, made at start-up.
    std::shared_ptr<QVPasswordChange> passwordChange() const { return passwordChange_; }
    void setPasswordChange(std::shared_ptr<QVPasswordChange> prompt) { passwordChange_ = std::move(prompt); }

    // The activity overlay, counted (see ActivityOverlay).
    static void showActivitor(const std::string& titleKey);
    static void showActivitor();
    static void hideActivitor();

    // Forgets the records, the steps and the prompt.
    void resetForTesting();

private:
    QuorvaneAppDelegate() = default;

    std::atomic<int> forceLogoutCalls_{0};
    std::atomic<int> pushRegistrations_{0};
    std::vector<Step> forceLogoutSteps_;
    std::shared_ptr<QVPasswordChange> passwordChange_;
};

}  // namespace qv
