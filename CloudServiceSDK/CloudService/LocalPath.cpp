/*
 * Builds and checks paths as text, without looking at the disk. resolve() tests the relative path
 * component by component and appends each to the root; if the root is not in normal form, the
 * result is normalised and compared once more. safeComponent() takes the other way and rewrites a
 * name instead of refusing it.
 */
#include "CloudServiceSDK/CloudService/LocalPath.h"

#include "CloudServiceSDK/CloudService/Path.h"

#include <filesystem>

namespace qv {

namespace {

std::string normalised(const std::string& path) {
    // Normalising can leave a slash at the end, as "/a/b/.." becomes "/a/", which would spoil the
    // comparison with "/a".
    std::string text = std::filesystem::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

bool LocalPath::isSafeComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool LocalPath::isUnder(const std::string& path, const std::string& root) {
    if (root.empty() || path.find('\0') != std::string::npos) return false;
    return Path::isSameOrBelow(normalised(path), normalised(root));
}

// Root "/d" with "/a/b/" gives "/d/a/b". An empty relative path is refused, as it consists of one
// empty component, and so is "a//b".
std::optional<std::string> LocalPath::resolve(const std::string& root, const std::string& relative) {
    std::string_view rest = relative;
    if (rest.starts_with('/')) rest.remove_prefix(1);
    if (rest.ends_with('/')) rest.remove_suffix(1);
    std::string result;
    result.reserve(root.size() + rest.size() + 1);
    result = root;
    size_t start = 0;
    while (true) {
        const auto slash = rest.find('/', start);
        const std::string_view part = rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!isSafeComponent(part)) return std::nullopt;
        if (!result.ends_with('/')) result += '/';
        result += part;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Safe components below a root already in normal form stay below it: only another root
    // is normalised to be sure.
    if (!isNormalRoot(root) && !isUnder(result, root)) return std::nullopt;
    return result;
}

bool LocalPath::isNormalRoot(std::string_view root) {
    if (!root.starts_with('/') || root.find('\0') != std::string_view::npos) return false;
    // The root "/" alone keeps its slash, skips the loop and counts as normal.
    if (root.size() > 1 && root.ends_with('/')) root.remove_suffix(1);
    size_t start = 1;
    while (start < root.size()) {
        const auto slash = root.find('/', start);
        const std::string_view part = root.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string LocalPath::safeComponent(const std::string& displayName) {
    if (displayName.empty() || displayName == "." || displayName == "..") return "_";
    std::string name = displayName;
    for (char& c : name) {
        // Different names can end up alike: "a/b" and "a_b" both give "a_b".
        if (c == '/' || c == '\0') c = '_';
    }
    return name;
}

}  // namespace qv
