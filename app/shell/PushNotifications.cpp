/*
 * Carries push notifications from permission to display and keeps the server's registration in
 * step with the sign-in state. A granted permission leads to remote registration, whose token is
 * stored in the user defaults; the server registration and the logout read it from there, not from
 * the field. Arriving payloads pass through one handler, which decides between no alert, a title
 * alone and a full message. A removal that is still pending waits in the keychain store until a
 * status refresh or a return to the foreground sends it.
 */
#include "app/shell/PushNotifications.h"

#include "CloudServiceSDK/CloudService/PublishingRequests.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/SystemHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/KeyChainSave.h"
#include "config/Settings.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/UserNotificationCenter.h"
#include "signin/LoginViewController.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

namespace {

constexpr unsigned kAlertBadgeSound =
    pf::UserNotificationCenter::Alert | pf::UserNotificationCenter::Badge | pf::UserNotificationCenter::Sound;
// Systems from this version on ask the user-notification centre for permission.
constexpr double kNotificationCenterSystem = 9.9;

void registerForRemoteNotificationsOnMain() {
    QVCommon::runConfirmInMainThread([] { pf::Application::shared().registerForRemoteNotifications(); });
}

// The three "loc-args" when there are exactly three texts.
std::optional<std::array<std::string, 3>> threeTexts(const pf::Value& args) {
    // All or nothing: two texts, four texts, or three items with a number among them give no
    // result, so a format is never filled in part.
    const pf::Value::Array* items = args.asArray();
    if (items == nullptr || items->size() != 3) return std::nullopt;
    std::array<std::string, 3> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string* text = (*items)[i].asString();
        if (text == nullptr) return std::nullopt;
        texts[i] = *text;
    }
    return texts;
}

// Renders the payload as an XML property list; one that cannot be serialized gives empty text.
std::string descriptionOf(const pf::Value& payload) {
    const auto text = pf::PropertyList::serialize(payload, pf::PropertyList::Format::Xml);
    return text ? std::string(text->begin(), text->end()) : std::string();
}

// A null record counts as signed out, which is why callers may use the record without another
// check once this returns true.
bool isSignedIn(const ConfigInfo* record) { return record != nullptr && record->isUserLogining != 0; }

}  // namespace

std::shared_ptr<PushNotifications> PushNotifications::create() {
    std::shared_ptr<PushNotifications> push(new PushNotifications());
    // Observing starts here and not in the constructor, because weak_from_this() works only once a
    // shared_ptr owns the object.
    push->startObserving();
    return push;
}

void PushNotifications::startObserving() {
    auto& center = pf::NotificationCenter::defaultCenter();
    // The observers are members of this object, so a strong reference in their handlers would keep
    // it alive forever.
    std::weak_ptr<PushNotifications> weak = weak_from_this();
    observers_.emplace_back(center, center.addObserver(std::string(PublishingRequests::kNotificationPushUnregistInfo),
                                                       [weak](const pf::Notification& notification) {
                                                           if (auto self = weak.lock()) self->savePushUnregistInfo(notification);
                                                       }));
    // Posted while a request's answer is taken in: the refresh's own requests wait for their
    // turn on the main queue instead of turning the main loop inside that answer.
    observers_.emplace_back(center, center.addObserver(std::string(Settings::kNotificationStatusWillRefresh),
                                                       [weak](const pf::Notification&) {
                                                           pf::DispatchQueue::main()->async([weak] {
                                                               if (auto self = weak.lock()) self->refreshNotificationStatus();
                                                           });
                                                       }));
}

// ---- permission and the token

void PushNotifications::registPushNotification() {
    // System 10.0 is above 9.9 and asks the notification centre; 9.3 takes the older path below.
    if (pf::Device::current().systemVersionNumber() > kNotificationCenterSystem) {
        pf::UserNotificationCenter::current().setDelegate(shared_from_this());
        // A refusal ends here: no remote registration follows, so no new token arrives.
        pf::UserNotificationCenter::current().requestAuthorization(kAlertBadgeSound, [](bool granted) {
            if (granted) registerForRemoteNotificationsOnMain();
        });
        return;
    }
    // Older systems answer the settings registration on the main thread.
    std::weak_ptr<PushNotifications> weak = weak_from_this();
    QVCommon::runInMainThread([weak] {
        if (auto self = weak.lock()) self->didRegisterUserNotificationSettings();
    });
}

void PushNotifications::didRegisterUserNotificationSettings() { registerForRemoteNotificationsOnMain(); }

void PushNotifications::didRegisterForRemoteNotificationsWithDeviceToken(const pf::Bytes& token) {
    // Both system generations give the same lower-case hexadecimal text.
    const std::string text = QVCommon::hexadecimalStringFromData(token).value_or(std::string());
    // The field takes even an empty result, while the stored token is replaced only by a non-empty
    // one. Bytes 0x0A 0xFF, for example, become "0aff" in both places.
    tokenString_.set(text);
    if (text.empty()) return;
    auto& defaults = pf::UserDefaults::standard();
    defaults.removeObjectForKey(LoginViewController::kPushTokenKey);
    defaults.setString(text, LoginViewController::kPushTokenKey);
    (void)defaults.synchronize();
}

// ---- payloads

void PushNotifications::didReceiveRemoteNotification(const pf::Value& payload,
                                                     const std::function<void(int64_t)>& completion) {
    handleRemoteNotif(&payload);
    // The completion reports new data whatever the payload held, even one that was ignored.
    if (completion) completion(kFetchResultNewData);
}

void PushNotifications::willPresentNotification(const pf::Value& userInfo, bool isPushTrigger,
                                                const std::function<void(unsigned)>& completion) {
    // Other triggers show no alert of this class, but the system gets the same answer for them.
    if (isPushTrigger) handleRemoteNotif(&userInfo);
    if (completion) completion(kAlertBadgeSound);
}

void PushNotifications::didReceiveNotificationResponse(const pf::Value& /*userInfo*/,
                                                       const std::function<void()>& completion) {
    if (completion) completion();
}

// Decides without showing anything. For "loc-key" NEW_FILE_NOTIFICATION_FORMAT with "loc-args"
// Ann, plan.pdf, Docs, the result is shown, with the localized new-file format filled in that
// order; with only Ann and plan.pdf it is shown without a message.
PushNotifications::Display PushNotifications::displayOf(const pf::Value& payload) {
    const pf::Value& aps = payload.get("aps");
    if (!aps.isDictionary()) return {};
    const pf::Value& alert = aps.get("alert");
    if (const std::string* text = alert.asString()) return {true, *text};
    const std::string* locKey = alert.get("loc-key").asString();
    // Tested before the arguments, so a chat payload stays silent even when its three texts are
    // valid.
    if (locKey != nullptr && *locKey == kNewChatFormat) return {};
    const auto args = threeTexts(alert.get("loc-args"));
    // A dictionary "aps" that has no "alert", such as one with only a badge, also ends here and
    // shows the title alone.
    if (!args) return {true, std::nullopt};
    const bool newFile = locKey != nullptr && *locKey == kNewFileFormat;
    const std::string format = pf::localized(std::string(newFile ? kNewFileFormat : kFileModifyFormat));
    return {true, pf::format(format, (*args)[0], (*args)[1], (*args)[2])};
}

void PushNotifications::handleRemoteNotif(const pf::Value* payload) {
    // Checked before the pasteboard step, so an ignored payload never replaces what the user
    // copied.
    if (payload == nullptr || !payload->get("aps").isDictionary()) return;
    if (isReleaseCandidateBuild()) pf::Pasteboard::general().setString(descriptionOf(*payload));
    const Display display = displayOf(*payload);
    if (display.shown) showPushAlert(display.message);
}

void PushNotifications::showPushAlert(const std::optional<std::string>& message) {
    AlertView::alertWithTitle(pf::localized(std::string(kAlertTitleKey)), message.value_or(std::string()));
}

// ---- server registration

void PushNotifications::savePushUnregistInfo(const pf::Notification& notification) {
    // A notification without a dictionary leaves the earlier stored removal in place instead of
    // overwriting it.
    if (!notification.userInfo.isDictionary()) return;
    KeyChainSave::saveKey(std::string(KeyChainSave::kPushUnregistInfoKey), notification.userInfo);
}

std::string PushNotifications::storedToken() {
    return pf::UserDefaults::standard().stringForKey(LoginViewController::kPushTokenKey).value_or(std::string());
}

void PushNotifications::registerStoredToken() {
    // An empty token means the device never got one, so there is nothing to register.
    const std::string token = storedToken();
    if (!token.empty()) (void)StorageServiceLogic::registerToken(token);
}

void PushNotifications::sendPendingRemoval() {
    const auto removal = KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey));
    const pf::Value::Dictionary* entries = removal ? removal->asDictionary() : nullptr;
    // Entries are non-null only if the keychain held a dictionary, which makes the dereference of
    // the removal valid. An empty dictionary sends nothing.
    if (entries != nullptr && !entries->empty()) (void)StorageServiceLogic::deleteTokenFromXMLFile(*removal);
}

// Differs from the foreground step in one case: signed in with notifications off, this sends the
// pending removal.
void PushNotifications::refreshNotificationStatus() {
    const auto record = commonAppDelegate::configDefine();
    if (isSignedIn(record.get()) && record->enableNotification != 0) {
        registerStoredToken();
        return;
    }
    sendPendingRemoval();
}

// Signed in with notifications off, this does nothing; the removal is left to the status refresh.
void PushNotifications::registerOrRemoveOnForeground() {
    const auto record = commonAppDelegate::configDefine();
    if (!isSignedIn(record.get())) {
        sendPendingRemoval();
        return;
    }
    if (record->enableNotification != 0) registerStoredToken();
}

}  // namespace qv
