#include "CloudServiceSDK/CloudService/LocalPath.h"

#include "CloudServiceSDK/CloudService/Path.h"

#include <filesystem>

namespace qv {

namespace {

std::string normalised(const std::string& path) {
    std::string text = std::filesystem::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

bool LocalPath::isSafeComponent(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool LocalPath::isUnder(const std::string& path, const std::string& root) {
    if (root.empty() || path.find('\0') != std::string::npos) return false;
    return Path::isSameOrBelow(normalised(path), normalised(root));
}

std::optional<std::string> LocalPath::resolve(const std::string& root, const std::string& relative) {
    std::string rest = relative;
    if (rest.starts_with('/')) rest.erase(0, 1);
    if (rest.ends_with('/')) rest.pop_back();
    std::string result = root;
    size_t start = 0;
    while (true) {
        const auto slash = rest.find('/', start);
        const std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!isSafeComponent(part)) return std::nullopt;
        result += (result.ends_with('/') ? "" : "/") + part;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (!isUnder(result, root)) return std::nullopt;
    return result;
}

std::string LocalPath::safeComponent(const std::string& displayName) {
    if (displayName.empty() || displayName == "." || displayName == "..") return "_";
    std::string name = displayName;
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    return name;
}

}  // namespace qv
