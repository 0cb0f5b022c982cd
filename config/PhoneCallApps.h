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
// Main thread only.

#include "config/PhoneCallApp.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

class PhoneCallApps {
public:
    using Apps = std::vector<std::shared_ptr<PhoneCallApp>>;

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

private:
    std::optional<Apps> allApps_;
};

}  // namespace qv
