/*
 * A path, whether built from a name or handed in by a caller, goes through fileInside before a
 * file is written or deleted there. That test compares canonical forms, so links and ".." are
 * resolved before the folder is checked. A failure on the way becomes an empty string or nullopt,
 * and ends as Write::failed or false.
 */
#include "storage/offline/OfflineShortcutStore.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"

#include "platform/foundation/FileUtil.h"

#include <filesystem>
#include <system_error>

namespace qv {

namespace {

constexpr const char* kFolderBelowDocuments = "OffLineData/.Favorite.";

std::string canonicalStorePath(const std::string& path) {
    std::error_code error;
    // The weak form accepts a file that does not exist yet, which write needs for a new shortcut.
    // An error is reported as "", and fileInside refuses that.
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    return error ? std::string() : canonical.string();
}

}  // namespace

std::string OfflineShortcutStore::folder() {
    return LocalPath::resolve(Path::documentDirectory(), kFolderBelowDocuments).value_or(std::string());
}

std::optional<std::string> OfflineShortcutStore::pathOf(const std::string& name) {
    const std::string store = folder();
    if (store.empty() || name.empty()) return std::nullopt;
    const auto path = LocalPath::resolve(store, LocalPath::safeComponent(name));
    // A link planted in the folder must not lead the write elsewhere.
    return path ? fileInside(*path) : std::nullopt;
}

OfflineShortcutStore::Write OfflineShortcutStore::write(const std::optional<std::string>& name,
                                                        const std::optional<pf::Bytes>& data, bool force) {
    if (!name || name->empty() || !data) return Write::failed;
    const std::string store = folder();
    // The folder is made first, since the first shortcut may find none.
    if (store.empty() || !pf::FileUtil::createDirectories(store)) return Write::failed;
    const auto path = pathOf(*name);
    if (!path) return Write::failed;
    if (pf::FileUtil::exists(*path) && !force) return Write::exists;
    // A shortcut the person made: durable, nothing on the server makes it again.
    return pf::FileUtil::writeDurably(*path, *data) ? Write::written : Write::failed;
}

std::optional<std::string> OfflineShortcutStore::fileInside(const std::string& localPath) {
    if (localPath.empty()) return std::nullopt;
    const std::string canonical = canonicalStorePath(localPath);
    const std::string canonicalStore = canonicalStorePath(folder());
    // The folder itself is refused too, so it can never be taken for one of its files.
    if (canonical.empty() || canonicalStore.empty() || canonical == canonicalStore ||
        !LocalPath::isUnder(canonical, canonicalStore)) {
        return std::nullopt;
    }
    return canonical;
}

bool OfflineShortcutStore::remove(const std::string& localPath) {
    const auto inside = fileInside(localPath);
    // The regular-file test keeps a subfolder from being removed; a missing file also gives false.
    return inside && pf::FileUtil::isRegularFile(*inside) && pf::FileUtil::remove(*inside);
}

}  // namespace qv
