#pragma once
// The emulator's files and folders, kept in a data folder: "objects/<id>.json" holds the
// metadata of one object, "objects/<id>.bin" a file's content, "objects/<id>.pages/" its
// page images, "objects/<id>.thumb" its thumbnail and "objects/<id>.notes" its page notes. Thread-safe.
// Files here are never reached through a symbolic link: an operation that meets one throws
// std::runtime_error, which the server answers with 500 and logs.
//
// Every object has a fixed-length id of 23 lower-case hexadecimal digits: 17 of a serial
// number that is never reused, then 6 random ones. Ids survive renames and moves; file
// keys on the wire carry them ("/FILE/<id>/<name>").
//
// Objects live in areas: "my:<company id>/<user id>" (a user's My Folder) and
// "share:<company id>/<share folder name>" (one shared folder, whose root object carries
// the folder's name).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qvserver {

struct StoredObject {
    std::string id;
    std::string parentId;  // empty for the root of an area
    std::string area;
    std::string name;
    bool folder = false;
    int64_t size = 0;
    int64_t createdMs = 0;
    int64_t modifiedMs = 0;
    std::string owner, ownername, author, authorname, deviceid;
    int editpermission = 0;
    std::string lockUserId, lockUserName, lockStartTime;
    std::string originalPath, preAuthor, preAuthorname, preModified;
    int pageCount = 0;
};

class ObjectStore {
public:
    static constexpr std::size_t kIdLength = 23;

    // Opens (creating when needed) the data folder and reads every object in it.
    explicit ObjectStore(std::filesystem::path dataDir);

    [[nodiscard]] static bool looksLikeId(std::string_view text);

    // The root folder of an area, made on first use together with the given folders in it.
    StoredObject root(const std::string& area, const std::string& rootName, const std::string& owner,
                      const std::vector<std::string>& firstFolders = {});
    [[nodiscard]] std::optional<StoredObject> get(const std::string& id) const;
    [[nodiscard]] std::optional<StoredObject> child(const std::string& parentId, const std::string& name) const;
    // Children sorted: folders first, then files, each by name.
    [[nodiscard]] std::vector<StoredObject> children(const std::string& parentId) const;
    // The names from the area root down to the object (the root itself gives none).
    [[nodiscard]] std::vector<std::string> pathOf(const std::string& id) const;
    // Every object below a folder, depth first.
    [[nodiscard]] std::vector<StoredObject> descendants(const std::string& id) const;
    // The bytes of the files in an area, kept as objects are put and removed (not summed per call).
    [[nodiscard]] int64_t usedBytes(const std::string& area) const;

    // Makes a folder (or returns the existing one of that name).
    StoredObject makeFolder(const std::string& parentId, const std::string& name, const StoredObject& meta);
    // Puts a file whose content lies at `source` (moved, not copied): a new object, or a new
    // content for the existing file of that name, which keeps its id.
    StoredObject putFile(const std::string& parentId, const std::string& name, const std::filesystem::path& source,
                         const StoredObject& meta);
    void update(const StoredObject& object);
    // Moves an object (and what is below it) under another parent, with a new name.
    void move(const std::string& id, const std::string& newParentId, const std::string& newName);
    // Copies an object (and what is below it); returns the new top object.
    StoredObject copy(const std::string& id, const std::string& newParentId, const std::string& newName,
                      const std::function<void(StoredObject&)>& adjust);
    void remove(const std::string& id);

    [[nodiscard]] std::filesystem::path contentPath(const std::string& id) const;
    [[nodiscard]] std::filesystem::path pagePath(const std::string& id, int page) const;
    [[nodiscard]] std::filesystem::path thumbnailPath(const std::string& id) const;
    // The page notes a document was made with (kept beside it, not rendered).
    [[nodiscard]] std::filesystem::path notesPath(const std::string& id) const;
    [[nodiscard]] std::filesystem::path stagingDir() const;
    // Where request bodies are received ("incoming/"), emptied when the store opens: what is
    // there belongs to requests of an earlier run.
    [[nodiscard]] std::filesystem::path incomingDir() const;

private:
    [[nodiscard]] std::string newId();
    // Puts an object into the maps, keeping the children index and the areas' byte counts right.
    void put(const StoredObject& object);
    // Adds (sign 1) or takes away (-1) a file's bytes from its area's count.
    void countBytes(const StoredObject& object, int sign);
    void save(const StoredObject& object) const;
    void load();
    void removeLocked(const std::string& id);
    StoredObject copyLocked(const StoredObject& source, const std::string& newParentId, const std::string& newName,
                            const std::function<void(StoredObject&)>& adjust);
    [[nodiscard]] std::optional<StoredObject> childLocked(const std::string& parentId, const std::string& name) const;

    const std::filesystem::path dataDir_;
    const std::filesystem::path objectsDir_;
    mutable std::recursive_mutex mutex_;  // guards objects_, childrenOf_, roots_, usedBytes_ and the files below objects/
    std::map<std::string, StoredObject> objects_;
    std::map<std::string, std::set<std::string>> childrenOf_;  // parent id → child ids
    std::map<std::string, std::string> roots_;                 // area → root id
    std::map<std::string, int64_t> usedBytes_;                 // area → bytes of its files
    uint64_t nextSerial_ = 0;
};

}  // namespace qvserver
