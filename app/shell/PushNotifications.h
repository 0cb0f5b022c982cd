#pragma once
// Push notifications: the permission request and the remote registration, the device token
// kept in the user defaults ("quorvane_push_token"), when the token is registered with the
// server or the pending removal is sent, and how an arriving payload is shown.
//
// Payloads are outside input: every value is type-checked. Without an "aps" dictionary a
// payload is ignored. An "alert" given as text is the message itself; as a dictionary its
// "loc-key" picks the format ("NEW_CHAT_NOTIFICATION_FORMAT" shows nothing,
// "NEW_FILE_NOTIFICATION_FORMAT" the new-file text, anything else the changed-file text) and
// exactly three texts in "loc-args" fill it by position; any other "loc-args" gives the
// title alone. Outside text never serves as a format. Only a release-candidate build
// ("_RC" in the bundle version) copies the payload to the pasteboard.
//
// The pending removal ("PushUnregistInfo": the removal address and the registration's
// headers, "Authorization" among them) lives in the keychain store only and is never logged.
//
// Threads: main thread, except the permission answer, which arrives on a queue of the
// notification centre and hops to the main thread; savePushUnregistInfo runs on the thread
// that registered the token. The token text is an AtomicField.

#include "CloudServiceSDK/CloudService/AtomicField.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UserNotificationCenterDelegate.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class PushNotifications : public pf::UserNotificationCenterDelegate,
                          public std::enable_shared_from_this<PushNotifications> {
public:
    static constexpr std::string_view kNewChatFormat = "NEW_CHAT_NOTIFICATION_FORMAT";
    static constexpr std::string_view kNewFileFormat = "NEW_FILE_NOTIFICATION_FORMAT";
    static constexpr std::string_view kFileModifyFormat = "FILE_MODIFY_NOTIFICATION_FORMAT";
    static constexpr std::string_view kAlertTitleKey = "word_push_alert_title";
    // The platform's result for "new data received".
    static constexpr int64_t kFetchResultNewData = 0;

    // Observes "NotificationPushUnregistInfo" and "NOTIFICATION_STATUS_WILL_REFRESH".
    static std::shared_ptr<PushNotifications> create();
    PushNotifications(const PushNotifications&) = delete;
    PushNotifications& operator=(const PushNotifications&) = delete;

    // ---- permission and the token
    // On current systems this object becomes the notification centre's delegate first.
    void registPushNotification();
    // The older systems' answer to the settings registration.
    void didRegisterUserNotificationSettings();
    void didRegisterForRemoteNotificationsWithDeviceToken(const pf::Bytes& token);
    void didFailToRegisterForRemoteNotificationsWithError() {}
    std::string tokenString() const { return tokenString_.get(); }

    // ---- payloads
    void didReceiveRemoteNotification(const pf::Value& payload) { handleRemoteNotif(&payload); }
    void didReceiveRemoteNotification(const pf::Value& payload, const std::function<void(int64_t)>& completion);
    // In front: a push trigger's payload is shown; the system shows it as well (the answer
    // holds alert, badge and sound).
    void willPresentNotification(const pf::Value& userInfo, bool isPushTrigger,
                                 const std::function<void(unsigned)>& completion) override;
    // A tapped notification: nothing beyond the completion.
    void didReceiveNotificationResponse(const pf::Value& userInfo, const std::function<void()>& completion) override;
    void handleRemoteNotif(const pf::Value* payload);
    // Whether the payload is shown, and with which message (nothing: the title alone).
    struct Display {
        bool shown = false;
        std::optional<std::string> message;
    };
    static Display displayOf(const pf::Value& payload);
    static void showPushAlert(const std::optional<std::string>& message);

    // ---- server registration
    // Observer of "NotificationPushUnregistInfo": the pending removal into the keychain store.
    void savePushUnregistInfo(const pf::Notification& notification);
    // Observer of "NOTIFICATION_STATUS_WILL_REFRESH".
    void refreshNotificationStatus();
    // The push step of the return to the foreground.
    void registerOrRemoveOnForeground();
    // The device's push token as stored in the user defaults; empty when none is.
    static std::string storedToken();

private:
    PushNotifications() = default;
    void startObserving();
    static void registerStoredToken();
    static void sendPendingRemoval();

    AtomicField<std::string> tokenString_;
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv
