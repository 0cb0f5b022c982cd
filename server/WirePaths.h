#pragma once
// The storage server's name space as one signed-in user sees it: turns wire paths into
// objects and objects into wire paths and listing records.
//
// Roots: "/FOLDER", "/FILE" (My Folder); "/SHAREFOLDER", "/SHAREFILE" (shared folders, the
// first component naming one). The memo area has spellings of its own: "/MEMOCAT/.MEMO.[/…]"
// is "/FOLDER/.MEMO.[/…]" and "/MEMOFILE/.MEMO./…" is "/FILE/.MEMO./…" (withMemoRoots);
// My Folder's hidden ".MEMO." is made the first time a path reaches into it. Below a root an address is either a path of names
// ("/FILE/Docs/a.pdf") or starts with an object id ("/FILE/<id>/a.pdf"): then the id
// decides and, for a file, the trailing name is only for people.

#include <optional>
#include <string>
#include <vector>

#include "server/AccountDirectory.h"
#include "server/ServiceContext.h"
#include "server/XmlAnswers.h"

namespace qvserver {

struct WireTarget {
    bool valid = false;  // the root word was known
    bool gone = false;   // a shared folder the user does not (or no longer) belong to
    bool share = false;
    std::string area;
    std::optional<StoredObject> object;  // the object addressed, when it exists
    // When it does not: the deepest existing folder and the names missing below it.
    std::optional<StoredObject> deepestFolder;
    std::vector<std::string> missing;
    // For a file addressed by id: the name written after the id, which may be stale.
    std::string nameInKey;
};

class WirePaths {
public:
    WirePaths(ServiceContext& context, const AccountDirectory::Caller& caller);

    static constexpr const char* kMemoStore = ".MEMO.";

    // `path` is decoded and begins with the root word ("/FOLDER/…", "/SHAREFILE/…").
    [[nodiscard]] WireTarget resolve(const std::string& path) const;
    // A decoded memo-area path in its "/FOLDER" or "/FILE" spelling; any other path as it is.
    [[nodiscard]] static std::string withMemoRoots(const std::string& path);
    // The path (in its "/FOLDER" or "/FILE" spelling) lies in My Folder's memo area.
    [[nodiscard]] static bool isMemoAreaPath(const std::string& path);
    // The shared folders the user belongs to, as their root objects.
    [[nodiscard]] std::vector<StoredObject> shareRoots() const;
    [[nodiscard]] std::optional<ShareFolderConfig> shareConfig(const std::string& area) const;

    // "resourcename"; a memo-area file's key is its path, as other clients expect.
    [[nodiscard]] std::string keyOf(const StoredObject& object) const;
    [[nodiscard]] std::string fullPathOf(const StoredObject& object) const;  // "fullpath"
    // The address by names: "/FILE/Docs/a.pdf", "/SHAREFOLDER/Team/Plans" (where a trashed item came from).
    [[nodiscard]] std::string pathFormOf(const StoredObject& object) const;
    [[nodiscard]] XmlFields recordOf(const StoredObject& object) const;
    // One line of a search's CSV; `key` replaces the object's own key when given.
    [[nodiscard]] std::string csvLineOf(const StoredObject& object, const std::string& key = {}) const;

    [[nodiscard]] std::string myArea() const;
    [[nodiscard]] StoredObject myRoot() const;
    // The roots of a My Folder and of a shared folder, made with their special folders
    // (album, memos, recordings, favourites, trash; a shared folder's trash) on first use.
    static StoredObject myRootOf(ObjectStore& store, const std::string& companyId, const std::string& userId);
    static StoredObject shareRootOf(ObjectStore& store, const std::string& companyId, const ShareFolderConfig& folder);
    [[nodiscard]] bool canReach(const StoredObject& object) const;
    [[nodiscard]] const AccountDirectory::Caller& caller() const { return caller_; }

private:
    [[nodiscard]] std::optional<StoredObject> shareRoot(const std::string& name) const;
    void walk(WireTarget& target, StoredObject start, const std::vector<std::string>& names) const;
    void makeMemoStore() const;
    [[nodiscard]] bool isInMemoArea(const StoredObject& object) const;

    ServiceContext& context_;
    const AccountDirectory::Caller& caller_;
    const Company* company_;
};

}  // namespace qvserver
