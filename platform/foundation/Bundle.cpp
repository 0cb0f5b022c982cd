/*
 * Locates the resources folder once when the process-wide bundle is built, then keeps the path and
 * an information dictionary behind one mutex. Information is layered: built-in values first, then
 * whatever Info.plist holds, then single keys set by callers. Resource lookups check the relative
 * name, copy the path under the lock and test the disk after releasing it. Settings defaults are
 * gathered by walking the settings panes through those same lookups, so the walk must run without
 * the lock held.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"

#include <cstdlib>
#include <filesystem>

namespace pf {
namespace {

// Root.plist is depth 0, so panes down to depth 4 are read. The limit also ends the walk when
// panes refer to each other in a circle.
constexpr int maxSettingsPaneDepth = 4;

// $QUORVANE_RESOURCES, else "resources" beside the executable or in one of its parents
// (the source tree when run from a build folder).
std::string findResources() {
    // A variable that is set but empty counts as unset. A non-empty one is returned as it is, with
    // no check that the folder exists.
    if (const char* configured = std::getenv("QUORVANE_RESOURCES"); configured && *configured) return configured;
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    // Tries the executable's folder and up to three parents: for /a/b/c/app that is /a/b/c, /a/b,
    // /a and then the root. If the link cannot be read, `ec` is set and the loop never runs.
    for (int level = 0; level < 4 && !ec && !folder.empty(); ++level) {
        std::filesystem::path candidate = folder / "resources";
        // A missing candidate is no error: the search goes on upwards.
        std::error_code missing;
        if (std::filesystem::is_directory(candidate, missing)) return candidate.string();
        // The root is its own parent, so going on would only test the same folder again.
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    // Relative, so it is resolved against the working directory of the process.
    return "resources";
}

Value::Dictionary builtInInfo() {
    return {
        {"CFBundleShortVersionString", Value("1.0.0")},
        {"CFBundleVersion", Value("1")},
        {"CFBundleDisplayName", Value("Quorvane")},
        {"CFBundleName", Value("Quorvane")},
        {"CFBundleIdentifier", Value("com.quorvane.client")},
    };
}

// Only a whole ".." part is refused, so "a..b" passes while "a/../b" does not. A NUL is refused
// because system calls would end the path there.
bool isSafeRelativePath(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") return false;
    }
    return true;
}

// Adds the defaults of one pane and, depth first, of its child panes. A key met again later in the
// walk replaces the earlier value. A pane that is missing or unreadable adds nothing and does not
// stop the others.
void collectSettingsDefaults(const Bundle& bundle, const std::string& plistName, int depth,
                             Value::Dictionary& defaults) {
    if (depth > maxSettingsPaneDepth) return;
    auto path = bundle.pathForResource("Settings.bundle/" + plistName);
    if (!path) return;
    auto root = PropertyList::readFile(*path);
    if (!root) return;
    const Value& specifiers = root->get("PreferenceSpecifiers");
    for (size_t i = 0; i < specifiers.size(); ++i) {
        const Value& specifier = specifiers.at(i);
        std::string key = specifier.get("Key").toString();
        if (!key.empty() && specifier.contains("DefaultValue")) defaults[key] = specifier.get("DefaultValue");
        if (specifier.get("Type").toString() == "PSChildPaneSpecifier") {
            std::string child = specifier.get("File").toString();
            if (!child.empty()) collectSettingsDefaults(bundle, child + ".plist", depth + 1, defaults);
        }
    }
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle* bundle = new Bundle();  // lives as long as the process
    return *bundle;
}

Bundle::Bundle() : resourcesPath_(findResources()) { loadInfo(); }

// Takes no lock itself: the mutex is not recursive and setResourcesPath already holds it. Starting
// again from the built-in values discards anything setInfo stored before.
void Bundle::loadInfo() {
    info_ = builtInInfo();
    std::string infoPath = FileUtil::join(resourcesPath_, "Info.plist");
    if (!FileUtil::exists(infoPath)) return;
    auto stored = PropertyList::readFile(infoPath);
    if (!stored || !stored->isDictionary()) return;
    for (const auto& [key, value] : *stored->asDictionary()) info_[key] = value;
}

Value Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    std::lock_guard guard(lock_);
    auto it = info_.find(key);
    return it == info_.end() ? Value() : it->second;
}

std::string Bundle::shortVersionString() const {
    return objectForInfoDictionaryKey("CFBundleShortVersionString").toString();
}

std::string Bundle::bundleVersion() const { return objectForInfoDictionaryKey("CFBundleVersion").toString(); }

std::string Bundle::displayName() const {
    Value name = objectForInfoDictionaryKey("CFBundleDisplayName");
    // Only a null display name falls back to the bundle name; an empty string is returned as it
    // is.
    return name.isNull() ? objectForInfoDictionaryKey("CFBundleName").toString() : name.toString();
}

std::string Bundle::bundleIdentifier() const { return objectForInfoDictionaryKey("CFBundleIdentifier").toString(); }

void Bundle::setInfo(const std::string& key, Value value) {
    std::lock_guard guard(lock_);
    info_[key] = std::move(value);
}

std::string Bundle::resourcesPath() const {
    std::lock_guard guard(lock_);
    return resourcesPath_;
}

void Bundle::setResourcesPath(std::string path) {
    std::lock_guard guard(lock_);
    resourcesPath_ = std::move(path);
    loadInfo();
}

std::optional<std::string> Bundle::pathForResource(const std::string& name) const {
    if (!isSafeRelativePath(name)) return std::nullopt;
    std::string path;
    {
        std::lock_guard guard(lock_);
        path = FileUtil::join(resourcesPath_, name);
    }
    if (!FileUtil::exists(path)) return std::nullopt;
    return path;
}

Value::Dictionary Bundle::settingsDefaults() const {
    Value::Dictionary defaults;
    collectSettingsDefaults(*this, "Root.plist", 0, defaults);
    return defaults;
}

}  // namespace pf
