#pragma once
// The list of outgoing-call methods, in display order, and its file.
//
// File: the configuration entity "call_apps_setting2" (Documents/tmp/do_not_delete_config/
// call_apps_setting2.xml; whatever the extension says, a keyed archive whose root is the
// array of PhoneCallApp objects), written atomically. The older file "call_apps_setting" has
// the same place rule and form; it is only read, migrated and then deleted.
//
// Start-up (the edition configuration runs it with its default list): the saved list, else
// the older list migrated when it has as many entries as the defaults, else the defaults;
// then the list is rebuilt in the defaults' order, keeping each saved entry whose method key
// matches (not written; the settings dialog and a new user's login write it).
//
// Placing a call (selectSendMethodByName): the number is made dialable (CallNumber; a number
// that is not gives the alert "message_call_phone_no_app_error" and nothing else); the enabled
// methods, the name, the number and the delegate become the call in progress; with no enabled
// method nothing happens, with one it is chosen, with several the choice alert (tag 301) offers
// them, its cancel ending the attempt. The call-recording method asks first ("confrim_title");
// "alert_no" ends the attempt. The chosen call goes to its placement (CallPlacementSeam),
// which tells the delegate. A second placement while an alert is open replaces the call in
// progress: the alert's buttons act on the fields as they are when tapped, and hold the list
// only weakly.
//
// Main thread only.

#include "config/PhoneCallApp.h"
#include "config/PhoneCallAppsDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class PhoneCallApps : public std::enable_shared_from_this<PhoneCallApps> {
public:
    using Apps = std::vector<std::shared_ptr<PhoneCallApp>>;

    static constexpr int64_t kChoiceAlertTag = 301;
    static constexpr std::string_view kCallRecordingKey = "UK_word_call_with_call_recording";

    static constexpr std::string_view kSettingEntity = "call_apps_setting2";
    static constexpr std::string_view kOlderSettingEntity = "call_apps_setting";

    // The list as loaded or set; nothing when nothing was loaded.
    const std::optional<Apps>& allApps() const { return allApps_; }
    void setAllApps(std::optional<Apps> apps) { allApps_ = std::move(apps); }
    // New entries with the same fields, in the same order (empty when there is no list).
    Apps allAppsCopy() const;
    // The entries switched on, in list order.
    Apps allowCallMethod() const;

    // False when the list could not be written (the old file stands).
    bool saveAllAppsToLocal2() const;
    // Each replaces the list with the file's; nothing when the file is missing or damaged.
    void loadAllAppsFromLocal2();
    void loadAllAppsFromLocal();
    // The older list takes the default entries' method keys, is saved and its file deleted,
    // when it has exactly as many entries as the defaults; otherwise nothing changes.
    void changeOldToNew(const Apps& defaults);
    // Rebuilds the list in the defaults' order from the first saved entry of each default
    // key, else the default entry; other saved entries are dropped.
    void updateOldToNew(const Apps& defaults);

    // The start-up steps above.
    void loadAtStartUp(const Apps& defaults);

    // ---- placing a call (above)
    void selectSendMethodByName(const std::optional<std::string>& name, const std::string& number,
                                std::weak_ptr<PhoneCallAppsDelegate> delegate);
    // Places the call with the enabled method of that index; nothing for an index out of range.
    void callPhone(int64_t index);
    // The choice alert's answer (tag 301): a method's index, or -1 for its cancel button.
    void alertViewTag(int64_t tag, int64_t didDismissWithButtonIndex);

    // The call in progress.
    const Apps& tmpAllowApps() const { return tmpAllowApps_; }
    const std::optional<std::string>& phoneName() const { return phoneName_; }
    const std::string& phoneNumber() const { return phoneNumber_; }
    std::shared_ptr<PhoneCallAppsDelegate> delegate() const { return delegate_.lock(); }

private:
    void showChoiceAlert();
    void askCallRecording(std::shared_ptr<PhoneCallApp> method);
    void place(const PhoneCallApp& method) const;

    std::optional<Apps> allApps_;
    Apps tmpAllowApps_;
    std::optional<std::string> phoneName_;
    std::string phoneNumber_;
    std::weak_ptr<PhoneCallAppsDelegate> delegate_;
};

}  // namespace qv
