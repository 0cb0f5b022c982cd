/*
 * Turns decoded wire paths into stored objects for one signed-in caller, and objects back into
 * keys, full paths and listing records. resolve recognises the root word, finds the starting
 * object by id or from a root, checks that the caller may reach it, and lets walk follow the
 * remaining names. In the other direction fullPathOf and keyOf build the addresses that recordOf
 * and csvLineOf put into answers. Both directions depend on the area strings "my:<company>/<user>"
 * and "share:<company>/<folder>", so their format must stay the same wherever they are built or
 * compared. The context and the caller are held by reference and must outlive the object.
 */
#include "server/WirePaths.h"

#include "server/ShareFolderFlags.h"

#include <algorithm>

#include "server/WireText.h"

namespace qvserver {

namespace {

constexpr const char* kSharePrefix = "share:";

// The owner counts as a member even when the member list does not name him.
bool isMember(const ShareFolderConfig& folder, const std::string& userId) {
    return folder.owner == userId ||
           std::find(folder.members.begin(), folder.members.end(), userId) != folder.members.end();
}

// Empty components are dropped, so "/Docs//a.pdf/" gives {"Docs", "a.pdf"}, and a bare root gives
// an empty list.
std::vector<std::string> componentsOf(std::string_view rest) {
    std::vector<std::string> names;
    for (auto& name : wire::split(rest, '/')) {
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

// The memo area's spellings and the roots they stand for.
constexpr std::pair<const char*, const char*> kMemoRoots[] = {{"/MEMOCAT/", "/FOLDER/"}, {"/MEMOFILE/", "/FILE/"}};

// `root` must end in a slash, since the store's name is appended to it directly. The character
// after the name is checked so that "/FOLDER/.MEMO.x" does not count as the memo store.
bool isMemoStorePath(std::string_view path, std::string_view root) {
    const std::string store = std::string(root) + WirePaths::kMemoStore;
    return wire::startsWith(path, store) && (path.size() == store.size() || path[store.size()] == '/');
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += "/" + name;
    return out;
}

}  // namespace

std::string WirePaths::withMemoRoots(const std::string& path) {
    for (const auto& [memoRoot, root] : kMemoRoots) {
        if (!isMemoStorePath(path, memoRoot)) continue;
        // Both spellings end in a slash, so only the root word is exchanged: "/MEMOCAT/.MEMO./a"
        // becomes "/FOLDER/" + ".MEMO./a".
        return root + path.substr(std::string_view(memoRoot).size());
    }
    return path;
}

// Works on the text alone: a path that addresses a memo by id is not recognised, and a "/MEMOFILE"
// path has to go through withMemoRoots first. The store folder itself counts, unlike in
// isInMemoArea.
bool WirePaths::isMemoAreaPath(const std::string& path) {
    return isMemoStorePath(path, "/FOLDER/") || isMemoStorePath(path, "/FILE/");
}

// company_ is null when the configuration has no such company; the shared-folder methods then find
// nothing, while My Folder still works.
WirePaths::WirePaths(ServiceContext& context, const AccountDirectory::Caller& caller)
    : context_(context), caller_(caller), company_(context.config.companyById(caller.companyId)) {}

// Must give the same string as myRootOf passes to the store, because canReach compares an object's
// area with it.
std::string WirePaths::myArea() const {
    return "my:" + caller_.companyId + "/" + caller_.user.id;
}

StoredObject WirePaths::myRoot() const {
    return myRootOf(context_.store, caller_.companyId, caller_.user.id);
}

StoredObject WirePaths::myRootOf(ObjectStore& store, const std::string& companyId, const std::string& userId) {
    return store.root("my:" + companyId + "/" + userId, "", userId,
                      {"Photos", "Memo", "Recorder", ".Favorite.", ".Trash."});
}

StoredObject WirePaths::shareRootOf(ObjectStore& store, const std::string& companyId, const ShareFolderConfig& folder) {
    return store.root(kSharePrefix + companyId + "/" + folder.name, folder.name, folder.owner, {".Trash."});
}

// Finds the folder by its area and does not look at membership; canReach adds that check.
std::optional<ShareFolderConfig> WirePaths::shareConfig(const std::string& area) const {
    if (!company_ || !wire::startsWith(area, kSharePrefix)) return std::nullopt;
    for (const auto& folder : company_->shareFolders) {
        if (area != kSharePrefix + company_->id + "/" + folder.name) continue;
        // The flags are applied to a copy, so the configuration itself stays as it was loaded.
        ShareFolderConfig changed = folder;
        context_.shareFlags.apply(changed);
        return changed;
    }
    return std::nullopt;
}

// An unknown folder and one the caller is not a member of give the same empty result, so resolve
// reports both as gone.
std::optional<StoredObject> WirePaths::shareRoot(const std::string& name) const {
    if (!company_) return std::nullopt;
    for (const auto& folder : company_->shareFolders) {
        if (folder.name != name || !isMember(folder, caller_.user.id)) continue;
        StoredObject root = shareRootOf(context_.store, company_->id, folder);
        // The owner's name is filled in on first access and stored with the root. When the account
        // is not found, the owner's id stands in for the name.
        if (root.ownername.empty()) {
            const auto owner = context_.accounts.user(company_->id, folder.owner);
            root.ownername = owner ? owner->name : folder.owner;
            root.authorname = root.ownername;
            context_.store.update(root);
        }
        return root;
    }
    return std::nullopt;
}

std::vector<StoredObject> WirePaths::shareRoots() const {
    std::vector<StoredObject> roots;
    if (!company_) return roots;
    for (const auto& folder : company_->shareFolders) {
        if (auto root = shareRoot(folder.name)) roots.push_back(*root);
    }
    return roots;
}

// Another user's My Folder fails here because its area lacks the share prefix, and another
// company's shared folder because its area holds a different company id.
bool WirePaths::canReach(const StoredObject& object) const {
    if (object.area == myArea()) return true;
    const auto folder = shareConfig(object.area);
    return folder && isMember(*folder, caller_.user.id);
}

// Sets either target.object or the pair deepestFolder and missing. With only Docs existing,
// {"Docs", "new", "a.txt"} leaves deepestFolder at Docs and missing as {"new", "a.txt"}, which
// tells a caller what would have to be created and where.
void WirePaths::walk(WireTarget& target, StoredObject start, const std::vector<std::string>& names) const {
    StoredObject current = std::move(start);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!current.folder) break;  // trailing name of a file key
        auto next = context_.store.child(current.id, names[i]);
        if (!next) {
            target.deepestFolder = current;
            target.missing.assign(names.begin() + static_cast<std::ptrdiff_t>(i), names.end());
            return;
        }
        current = std::move(*next);
    }
    target.object = std::move(current);
}

WireTarget WirePaths::resolve(const std::string& path) const {
    WireTarget target;
    static const std::pair<const char*, bool> kRoots[] = {
        {"/SHAREFOLDER", true}, {"/SHAREFILE", true}, {"/FOLDER", false}, {"/FILE", false}};
    std::vector<std::string> names;
    for (const auto& [word, share] : kRoots) {
        if (!wire::startsWith(path, word)) continue;
        const std::string_view rest = std::string_view(path).substr(std::string_view(word).size());
        // The word must end at a slash or at the end of the path, otherwise "/FILEX/a" would pass
        // as "/FILE".
        if (!rest.empty() && rest[0] != '/') continue;
        names = componentsOf(rest);
        // "." and ".." would make names that no path can reach again; NUL cuts texts short.
        const bool badName = std::any_of(names.begin(), names.end(), [](const std::string& name) {
            return name == "." || name == ".." || name.find('\0') != std::string::npos;
        });
        // valid is still false here, so a bad name looks the same to the caller as an unknown root
        // word.
        if (badName) return target;
        target.valid = true;
        target.share = share;
        break;
    }
    if (!target.valid) return target;
    // Ids are tried before either kind of root. The area then comes from the object found, while
    // target.share keeps what the root word said.
    if (!names.empty() && ObjectStore::looksLikeId(names[0])) {
        const auto byId = context_.store.get(names[0]);
        // An id is always an id: an unknown one names nothing, and nothing is made below it.
        if (!byId || !canReach(*byId)) return target;
        target.area = byId->area;
        // Kept only for a file followed by exactly one name, so that a caller can compare it with
        // the object's present name.
        if (!byId->folder && names.size() == 2) target.nameInKey = names[1];
        walk(target, *byId, std::vector<std::string>(names.begin() + 1, names.end()));
        return target;
    }
    if (!target.share) {
        // Has to run before walk, which would otherwise report the store as missing on its first
        // use.
        if (!names.empty() && names.front() == kMemoStore) makeMemoStore();
        target.area = myArea();
        walk(target, myRoot(), names);
        return target;
    }
    if (names.empty()) return target;  // "/SHAREFOLDER" itself: the list of shared folders
    const auto root = shareRoot(names[0]);
    if (!root) {
        target.gone = true;
        return target;
    }
    target.area = root->area;
    // The first name chose the shared folder and is already used up, so walk gets only those after
    // it.
    walk(target, *root, std::vector<std::string>(names.begin() + 1, names.end()));
    return target;
}

void WirePaths::makeMemoStore() const {
    const StoredObject root = myRoot();
    // Makes repeated calls harmless: an existing store is left alone.
    if (context_.store.child(root.id, kMemoStore)) return;
    StoredObject meta;
    meta.owner = meta.author = caller_.user.id;
    meta.ownername = meta.authorname = caller_.user.name;
    meta.createdMs = meta.modifiedMs = wire::nowMillis();
    (void)context_.store.makeFolder(root.id, kMemoStore, meta);
}

// More than one name is required, so the store folder itself is not inside the memo area. The area
// test keeps out a folder of the same name in a shared folder.
bool WirePaths::isInMemoArea(const StoredObject& object) const {
    if (object.area != myArea()) return false;
    const auto names = context_.store.pathOf(object.id);
    return names.size() > 1 && names.front() == kMemoStore;
}

std::string WirePaths::fullPathOf(const StoredObject& object) const {
    std::string path = joined(context_.store.pathOf(object.id));
    if (wire::startsWith(object.area, kSharePrefix)) {
        // The folder's name follows the last slash of the area: for "share:acme/Team" and the
        // inner path "/Plans" the result is "/Team/Plans".
        const auto slash = object.area.rfind('/');
        path = "/" + object.area.substr(slash + 1) + path;
    }
    return path.empty() ? "/" : path;
}

std::string WirePaths::pathFormOf(const StoredObject& object) const {
    const bool share = wire::startsWith(object.area, kSharePrefix);
    // A folder's key is already made of names; only files need the different form below.
    if (object.folder) return keyOf(object);
    return std::string(share ? "/SHAREFILE" : "/FILE") + fullPathOf(object);
}

// Ordinary files are keyed by id, so the key still resolves after a rename. Folders and memo files
// are keyed by names, so their keys change with the path.
std::string WirePaths::keyOf(const StoredObject& object) const {
    const bool share = wire::startsWith(object.area, kSharePrefix);
    if (!object.folder && isInMemoArea(object)) return "/FILE" + fullPathOf(object);
    if (!object.folder) return std::string(share ? "/SHAREFILE/" : "/FILE/") + object.id + "/" + object.name;
    const std::string full = fullPathOf(object);
    // A My Folder root has the full path "/", which is dropped to give "/FOLDER" without a
    // trailing slash.
    return std::string(share ? "/SHAREFOLDER" : "/FOLDER") + (full == "/" ? "" : full);
}

XmlFields WirePaths::recordOf(const StoredObject& object) const {
    const bool isEmpty = object.folder && context_.store.children(object.id).empty();
    XmlFields fields = {{"Name", object.name},
                        {"resourcename", keyOf(object)},
                        {"folderid", object.folder ? object.id : ""},
                        {"fatherid", object.parentId},
                        {"author", object.author},
                        {"authorname", object.authorname},
                        {"deviceid", object.deviceid},
                        {"Type", object.folder ? "folder" : "file"},
                        {"Size", std::to_string(object.size)},
                        {"LastModified", wire::rfc1123(object.modifiedMs)},
                        {"isEmpty", isEmpty ? "1" : "0"},
                        {"isowner", object.owner == caller_.user.id ? "1" : "0"},
                        {"editpermission", std::to_string(object.editpermission)},
                        {"timestamp", std::to_string(object.modifiedMs)},
                        {"fullpath", fullPathOf(object)},
                        {"ownername", object.ownername},
                        {"creationdate", wire::rfc1123(object.createdMs)},
                        {"owner", object.owner}};
    // Only a root has no parent, so these settings appear on the shared folder itself and not on
    // its contents. For My Folder's root shareConfig returns nothing.
    if (object.parentId.empty()) {
        if (const auto folder = shareConfig(object.area)) {
            if (folder->confidential) fields.emplace_back("isConfidential", "1");
            // -1 means that no value is set, and the field is then left out instead of being sent
            // as -1.
            if (folder->offlineflg != -1) fields.emplace_back("offlineflg", std::to_string(folder->offlineflg));
            if (folder->expiretime != -1) fields.emplace_back("expiretime", std::to_string(folder->expiretime));
        }
    }
    if (!object.lockUserId.empty()) {
        fields.insert(fields.end(), {{"lockUserId", object.lockUserId},
                                     {"lockUserName", object.lockUserName},
                                     {"lockStartTime", object.lockStartTime}});
    }
    if (!object.originalPath.empty()) {
        fields.insert(fields.end(), {{"OriginalPath", object.originalPath},
                                     {"PreAuthorname", object.preAuthorname},
                                     {"PreAuthor", object.preAuthor},
                                     {"PreModified", object.preModified}});
    }
    return fields;
}

// Readers find the values by position, so the order is fixed and the empty strings hold the places
// of columns without a value. A new value has to replace an empty one, not be inserted between
// others.
std::string WirePaths::csvLineOf(const StoredObject& object, const std::string& key) const {
    const bool isEmpty = object.folder && context_.store.children(object.id).empty();
    const std::vector<std::string> fields = {std::to_string(object.editpermission),
                                             wire::rfc1123(object.modifiedMs),
                                             object.name,
                                             std::to_string(object.size),
                                             object.folder ? "folder" : "file",
                                             object.author,
                                             object.authorname,
                                             wire::rfc1123(object.createdMs),
                                             fullPathOf(object),
                                             object.owner,
                                             object.ownername,
                                             std::to_string(object.modifiedMs),
                                             key.empty() ? keyOf(object) : key,
                                             isEmpty ? "1" : "0",
                                             "",
                                             object.lockUserId,
                                             object.lockUserName,
                                             object.lockStartTime,
                                             "",
                                             "",
                                             "",
                                             "",
                                             ""};
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + wire::csvField(fields[i]);
    return line + "\n";
}

}  // namespace qvserver
