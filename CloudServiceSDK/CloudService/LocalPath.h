#pragma once
// The one builder of local paths from names that came from a server, a file or a user.
// It joins a relative path under a root, refusing "..", ".", empty and NUL components, and
// checks that the normalised result still lies under the root before anyone creates, writes
// or deletes there.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class LocalPath {
public:
    LocalPath() = delete;

    // Result code of an operation whose path would leave its root.
    static constexpr int64_t kOutsideRootResult = 2;

    // `root` + "/" + `relative` (components separated by "/"); nothing when a component is
    // refused or the result is not below the root. One leading and one trailing "/" of
    // `relative` are allowed.
    static std::optional<std::string> resolve(const std::string& root, const std::string& relative);
    // A single component: nothing for "", ".", "..", or a name with "/" or NUL.
    static bool isSafeComponent(std::string_view name);
    // `path` normalised lexically equals `root` or lies below it.
    static bool isUnder(const std::string& path, const std::string& root);
    // An absolute path without empty, "." or ".." components (one trailing "/" allowed): its
    // normal form as it stands.
    static bool isNormalRoot(std::string_view root);
    // A display name as one safe file name: "/" and NUL become "_", "." and ".." become "_".
    static std::string safeComponent(const std::string& displayName);
};

}  // namespace qv
