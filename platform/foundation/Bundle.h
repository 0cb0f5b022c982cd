#pragma once
// The application bundle: its information (version, display name, identifier) and its
// resources. Resources live in the folder $QUORVANE_RESOURCES, else "resources" next to the
// executable, else the source tree's "resources". Information comes from "Info.plist" in the
// resources when present, with built-in values for missing keys.

#include "platform/foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>

namespace pf {

class Bundle {
public:
    static Bundle& main();

    // Keys as the platform names them: "CFBundleShortVersionString", "CFBundleVersion",
    // "CFBundleDisplayName", "CFBundleName", "CFBundleIdentifier".
    Value objectForInfoDictionaryKey(const std::string& key) const;
    std::string shortVersionString() const;
    std::string bundleVersion() const;
    std::string displayName() const;
    std::string bundleIdentifier() const;
    // Tests change information (for instance a release-candidate version).
    void setInfo(const std::string& key, Value value);

    std::string resourcesPath() const;
    void setResourcesPath(std::string path);
    // Path of an existing resource, or nullopt. `name` is relative to the resources folder
    // and may not leave it.
    std::optional<std::string> pathForResource(const std::string& name) const;

    // Key → "DefaultValue" of every specifier in Settings.bundle/Root.plist (registered as
    // user defaults at start-up). Empty when the bundle has no settings.
    Value::Dictionary settingsDefaults() const;

private:
    Bundle();
    void loadInfo();

    mutable std::mutex lock_;
    std::string resourcesPath_;
    Value::Dictionary info_;
};

}  // namespace pf
