#pragma once
// The one teardown that ends a user's session, and the hop that brings events from outside
// the user's control to it.
//
// forceLogout(): the teardown, on the main thread. It removes the push registration, closes
// the photo picker and the password-change prompt, drops the folder screen's pending
// thumbnails, deletes every offline copy and job and releases the offline engine, cancels
// the upload queue, empties the download history, deletes received documents and temporary
// files and the page notes kept on the device, clears the paste source and the share-folder
// maps, sets the login status to 0, signs the command service out and resets the per-user
// record. It leaves the screens to its
// caller. Failed requests and deletions do not stop it.
//
// forceLogoutWithNotification(): the hop, from any thread. It always queues its work on the
// main queue; there it does nothing while the login screen is on top of the window's root
// navigation or a teardown runs (the teardown's requests turn the main loop), so refusals in
// a row give one teardown. Otherwise it posts "NotificationWillBeForcedLogout", switches off
// the kept password after a refusal of the device or the account, runs the teardown, returns
// to the login screen and, after an automatic sign-out, tells the user why.
//
// observeLogoutEvents() is the one registration of "autoSignOutTimeOver" and
// "NotificationUserDisabled"; the application delegate hands them to its hop, which is this one.

#include "app/shell/MutedDefaultsWriter.h"

#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pf {
class NavigationController;
}  // namespace pf

namespace qv {

class ForcedLogout : public std::enable_shared_from_this<ForcedLogout> {
public:
    static constexpr std::string_view kNotificationWillBeForcedLogout = "NotificationWillBeForcedLogout";

    struct Hooks {
        // The window's root navigation controller; null before the window exists.
        std::function<std::shared_ptr<pf::NavigationController>()> rootNavigation;
        MutedDefaultsWriter defaults;
        // Deletes the documents received from other applications.
        std::function<void()> deleteImportedFiles;
        // Sets the application's activation time to now.
        std::function<void()> markActivation;
        // What the hop runs as the teardown (the application delegate's forceLogout, which
        // comes back here); forceLogout() when not given.
        std::function<void()> teardown;
    };

    static std::shared_ptr<ForcedLogout> create(Hooks hooks);
    ForcedLogout(const ForcedLogout&) = delete;
    ForcedLogout& operator=(const ForcedLogout&) = delete;

    using EventHandler = std::function<void(const pf::Notification&)>;
    // Hands "autoSignOutTimeOver" and "NotificationUserDisabled" to `hop`; the registrations,
    // added to `observers`, end with them.
    static void observeLogoutEvents(std::vector<pf::ScopedObserver>& observers, const EventHandler& hop);

    void forceLogoutWithNotification(const pf::Notification* notification);
    void forceLogout();

    bool isTearingDown() const { return tearingDown_.load(); }
    int teardownCount() const { return teardowns_.load(); }

private:
    explicit ForcedLogout(Hooks hooks) : hooks_(std::move(hooks)) {}

    void runHop(const pf::Notification& notification);
    bool loginScreenOnTop() const;
    std::shared_ptr<pf::NavigationController> rootNavigation() const;

    void removePushRegistration();
    void closeScreensOnTop();
    void releaseOfflineData();
    void deleteQueuedAndTemporaryFiles();
    void signOut();
    void resetRecord();

    Hooks hooks_;
    std::atomic<bool> tearingDown_{false};
    std::atomic<int> teardowns_{0};
};

}  // namespace qv
