/*
 * Keeps a tree of files and folders in maps and mirrors each object's metadata in a JSON file,
 * from which load() rebuilds the maps at construction. A change is saved to disk first and then
 * passed to put(), which keeps the child index and byte counts in step, so a failed save throws
 * before the maps take that object's new state. One recursive mutex guards the maps; it is
 * recursive because locked methods call others that lock again. Lookups hand out copies, so a
 * caller's edits count once they are given back through update().
 */
#include "server/ObjectStore.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>

#include "server/FileHandle.h"
#include "server/WireText.h"

namespace qvserver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The keys must stay the same as in fromJson(): a key renamed on one side alone would read back as
// its default after the next start, without an error.
json toJson(const StoredObject& o) {
    return json{{"id", o.id},
                {"parentId", o.parentId},
                {"area", o.area},
                {"name", o.name},
                {"folder", o.folder},
                {"size", o.size},
                {"createdMs", o.createdMs},
                {"modifiedMs", o.modifiedMs},
                {"owner", o.owner},
                {"ownername", o.ownername},
                {"author", o.author},
                {"authorname", o.authorname},
                {"deviceid", o.deviceid},
                {"editpermission", o.editpermission},
                {"lockUserId", o.lockUserId},
                {"lockUserName", o.lockUserName},
                {"lockStartTime", o.lockStartTime},
                {"originalPath", o.originalPath},
                {"preAuthor", o.preAuthor},
                {"preAuthorname", o.preAuthorname},
                {"preModified", o.preModified},
                {"pageCount", o.pageCount}};
}

// A key that is absent takes the default given here, so metadata lacking a field still loads.
StoredObject fromJson(const json& j) {
    StoredObject o;
    o.id = j.value("id", "");
    o.parentId = j.value("parentId", "");
    o.area = j.value("area", "");
    o.name = j.value("name", "");
    o.folder = j.value("folder", false);
    // The type of the default decides the type read. A plain 0 would read the number as int and
    // cut sizes above 2147483647.
    o.size = j.value("size", int64_t{0});
    o.createdMs = j.value("createdMs", int64_t{0});
    o.modifiedMs = j.value("modifiedMs", int64_t{0});
    o.owner = j.value("owner", "");
    o.ownername = j.value("ownername", "");
    o.author = j.value("author", "");
    o.authorname = j.value("authorname", "");
    o.deviceid = j.value("deviceid", "");
    o.editpermission = j.value("editpermission", 0);
    o.lockUserId = j.value("lockUserId", "");
    o.lockUserName = j.value("lockUserName", "");
    o.lockStartTime = j.value("lockStartTime", "");
    o.originalPath = j.value("originalPath", "");
    o.preAuthor = j.value("preAuthor", "");
    o.preAuthorname = j.value("preAuthorname", "");
    o.preModified = j.value("preModified", "");
    o.pageCount = j.value("pageCount", 0);
    return o;
}

// Writes a sibling ".tmp" file and renames it over the target, so a reader finds either the old
// text or the whole new one. A ".json.tmp" left behind by an interrupted write is passed over by
// load(), whose extension test sees ".tmp".
void writeAtomically(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".tmp";
    FileHandle::Failure failure = FileHandle::Failure::none;
    {
        const FileHandle out = FileHandle::create(temporary, failure);
        if (!out || !out.writeAll(text)) {
            throw std::runtime_error(FileHandle::describe(failure) + ": " + temporary.filename().string());
        }
    }
    // The inner block has ended the handle's life before this rename; a write that failed has
    // already thrown, leaving the old file in place.
    fs::rename(temporary, path);
}

// A file's content copied inside the data folder; an optional one may be missing.
void copyStoredFile(const fs::path& from, const fs::path& to, bool optional) {
    const FileHandle::Failure failure = FileHandle::copy(from, to);
    // A missing source counts as done for optional files such as thumbnails. Other failures throw,
    // naming just the file and not its folder.
    if (failure == FileHandle::Failure::none || (optional && failure == FileHandle::Failure::missing)) return;
    throw std::runtime_error(FileHandle::describe(failure) + ": " + from.filename().string());
}

// Names compare byte by byte, so "B" sorts before "a". Equal objects give false both ways, as
// std::sort requires.
bool folderFirstByName(const StoredObject& a, const StoredObject& b) {
    if (a.folder != b.folder) return a.folder;
    return a.name < b.name;
}

}  // namespace

// The folders must exist before load(), because iterating over a missing directory throws. Staging
// keeps its content across a restart, while incoming is wiped and made anew. The initialisers rely
// on dataDir_ being declared before objectsDir_, which is built from it.
ObjectStore::ObjectStore(fs::path dataDir) : dataDir_(std::move(dataDir)), objectsDir_(dataDir_ / "objects") {
    fs::create_directories(objectsDir_);
    fs::create_directories(stagingDir());
    fs::remove_all(incomingDir());
    fs::create_directories(incomingDir());
    load();
}

// Exact length and lower-case hexadecimal alone pass, so a text with a slash, a dot or an
// upper-case letter is refused. Ids become file names, and load() cuts the serial out by position,
// so both depend on this shape.
bool ObjectStore::looksLikeId(std::string_view text) {
    return text.size() == kIdLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Rebuilds the maps in one pass. Directory order is unspecified, so a child may arrive before its
// parent; that works because childrenOf_ is keyed by the parent's id and needs no parent object
// yet. No lock is taken, as the constructor is the caller.
void ObjectStore::load() {
    uint64_t highest = 0;
    for (const auto& entry : fs::directory_iterator(objectsDir_)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions switched off, text that is not JSON gives a discarded value, and that
        // one file is skipped instead of stopping the start.
        const json parsed = json::parse(text.str(), nullptr, false);
        if (parsed.is_discarded()) continue;
        StoredObject object = fromJson(parsed);
        if (!looksLikeId(object.id)) continue;
        highest = std::max<uint64_t>(highest, std::stoull(object.id.substr(0, 17), nullptr, 16));
        // An empty parentId is the mark of an area's root; roots_ is not stored anywhere else and
        // is rebuilt from it.
        if (object.parentId.empty()) roots_[object.area] = object.id;
        put(object);
    }
    // Removed objects leave no JSON behind, so the highest serial found may be lower than one
    // already used. Starting from the clock as well, with 256 serials for each millisecond, moves
    // past those. For example, a highest of 0x500 and a clock of 3 ms (0x300) give 0x501, while a
    // clock of 9 ms gives 0x900.
    nextSerial_ = std::max<uint64_t>(highest + 1, static_cast<uint64_t>(wire::nowMillis()) << 8);
}

// Seventeen padded digits of the serial and six random ones make the 23 of kIdLength: serial
// 0x1a2b gives thirteen zeros, "1a2b" and then the random part. The generator belongs to the
// thread, but nextSerial_ is shared, so callers hold the mutex.
std::string ObjectStore::newId() {
    static thread_local std::mt19937 random{std::random_device{}()};
    char text[32];
    std::snprintf(text, sizeof text, "%017llx%06x", static_cast<unsigned long long>(nextSerial_++),
                  static_cast<unsigned>(random() & 0xFFFFFF));
    return text;
}

void ObjectStore::save(const StoredObject& object) const {
    // Names are UTF-8 when they come from requests; anything else is stored replaced, never thrown at.
    writeAtomically(objectsDir_ / (object.id + ".json"), toJson(object).dump(1, ' ', false, json::error_handler_t::replace));
}

// When the area already has a root, that one is returned unchanged and the name, owner and first
// folders passed in are ignored. A new root keeps an empty parentId, by which load() recognises it
// later.
StoredObject ObjectStore::root(const std::string& area, const std::string& rootName, const std::string& owner,
                               const std::vector<std::string>& firstFolders) {
    std::lock_guard lock(mutex_);
    const auto found = roots_.find(area);
    if (found != roots_.end()) return objects_.at(found->second);
    StoredObject object;
    object.id = newId();
    object.area = area;
    object.name = rootName;
    object.folder = true;
    object.createdMs = object.modifiedMs = wire::nowMillis();
    object.owner = object.author = owner;
    save(object);
    roots_[area] = object.id;
    put(object);
    // The root must be in the maps by now, since makeFolder() looks up its parent's area there. It
    // also locks the mutex a second time, which the recursive type permits. The root serves as the
    // metadata template, so the folders share its owner and times.
    for (const auto& name : firstFolders) makeFolder(object.id, name, object);
    return object;
}

std::optional<StoredObject> ObjectStore::get(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto found = objects_.find(id);
    if (found == objects_.end()) return std::nullopt;
    return found->second;
}

// Takes the old state out of the index and counts before adding the new one, so the same call
// serves for a new, changed or moved object. Replacing a 100-byte file by one of 250 bytes
// subtracts 100 and adds 250; after a change of area the two steps hit different areas' counts.
void ObjectStore::put(const StoredObject& object) {
    const auto old = objects_.find(object.id);
    if (old != objects_.end()) {
        if (old->second.parentId != object.parentId) childrenOf_[old->second.parentId].erase(object.id);
        countBytes(old->second, -1);
    }
    if (!object.parentId.empty()) childrenOf_[object.parentId].insert(object.id);
    countBytes(object, 1);
    objects_[object.id] = object;
}

void ObjectStore::countBytes(const StoredObject& object, int sign) {
    if (!object.folder) usedBytes_[object.area] += sign * object.size;
}

// Compares names exactly, scanning the children in id order. The caller holds the mutex, so that a
// decision based on the answer, such as creating the name, still holds when it is carried out.
std::optional<StoredObject> ObjectStore::childLocked(const std::string& parentId, const std::string& name) const {
    const auto ids = childrenOf_.find(parentId);
    if (ids == childrenOf_.end()) return std::nullopt;
    for (const auto& id : ids->second) {
        const StoredObject& object = objects_.at(id);
        if (object.name == name) return object;
    }
    return std::nullopt;
}

std::optional<StoredObject> ObjectStore::child(const std::string& parentId, const std::string& name) const {
    std::lock_guard lock(mutex_);
    return childLocked(parentId, name);
}

std::vector<StoredObject> ObjectStore::children(const std::string& parentId) const {
    std::vector<StoredObject> out;
    {
        std::lock_guard lock(mutex_);
        const auto ids = childrenOf_.find(parentId);
        if (ids != childrenOf_.end()) {
            for (const auto& id : ids->second) out.push_back(objects_.at(id));
        }
    }
    // The list holds copies, so sorting needs no lock. An id without children, or an unknown one,
    // gives an empty list.
    std::sort(out.begin(), out.end(), folderFirstByName);
    return out;
}

// Walks up from the object and reverses the names at the end: for "b.txt" in "a" it collects
// "b.txt", "a" and returns "a", "b.txt". An unknown id gives an empty list, the same as a root.
std::vector<std::string> ObjectStore::pathOf(const std::string& id) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    auto current = objects_.find(id);
    while (current != objects_.end() && !current->second.parentId.empty()) {
        names.push_back(current->second.name);
        current = objects_.find(current->second.parentId);
    }
    std::reverse(names.begin(), names.end());
    return names;
}

// A folder comes before its own content. children() locks for one folder at a time; move() holds
// the mutex around the whole walk and so sees a single state.
std::vector<StoredObject> ObjectStore::descendants(const std::string& id) const {
    std::vector<StoredObject> out;
    for (const auto& object : children(id)) {
        out.push_back(object);
        if (object.folder) {
            auto below = descendants(object.id);
            out.insert(out.end(), below.begin(), below.end());
        }
    }
    return out;
}

int64_t ObjectStore::usedBytes(const std::string& area) const {
    std::lock_guard lock(mutex_);
    const auto found = usedBytes_.find(area);
    return found == usedBytes_.end() ? 0 : found->second;
}

StoredObject ObjectStore::makeFolder(const std::string& parentId, const std::string& name, const StoredObject& meta) {
    std::lock_guard lock(mutex_);
    if (auto existing = childLocked(parentId, name)) return *existing;
    // The template supplies owner, author and times; identity, place and size are overwritten
    // below. An unknown parent makes at() throw before anything is written.
    StoredObject object = meta;
    object.id = newId();
    object.parentId = parentId;
    object.area = objects_.at(parentId).area;
    object.name = name;
    object.folder = true;
    object.size = 0;
    save(object);
    put(object);
    return object;
}

// Over an existing name, the id, creation time, owner and lock carry over, while author,
// modification time and the rest come from meta. Thus replacing the content neither releases a
// lock nor changes who owns the file.
StoredObject ObjectStore::putFile(const std::string& parentId, const std::string& name, const fs::path& source,
                                  const StoredObject& meta) {
    std::lock_guard lock(mutex_);
    StoredObject object = meta;
    if (auto existing = childLocked(parentId, name)) {
        object.id = existing->id;
        object.createdMs = existing->createdMs;
        object.owner = existing->owner;
        object.ownername = existing->ownername;
        object.lockUserId = existing->lockUserId;
        object.lockUserName = existing->lockUserName;
        object.lockStartTime = existing->lockStartTime;
        // Page images and thumbnail show the old content, so they go and the page count returns to
        // zero until new ones are made.
        fs::remove_all(pagePath(object.id, 1).parent_path());
        fs::remove(thumbnailPath(object.id));
        object.pageCount = 0;
    } else {
        object.id = newId();
    }
    object.parentId = parentId;
    object.area = objects_.at(parentId).area;
    object.name = name;
    object.folder = false;
    // The size has to be read before the rename, after which nothing is left at source. A rename
    // cannot cross file systems, so source must lie on the same one as the data folder, as
    // stagingDir() normally does.
    object.size = static_cast<int64_t>(fs::file_size(source));
    fs::rename(source, contentPath(object.id));
    save(object);
    put(object);
    return object;
}

void ObjectStore::update(const StoredObject& object) {
    std::lock_guard lock(mutex_);
    // An id that is gone is ignored, so a late update cannot bring a removed object back.
    if (!objects_.count(object.id)) return;
    save(object);
    put(object);
}

// Both lookups throw for an unknown id before anything changes. Content, pages and thumbnail stay
// where they are, because their paths depend on the id alone.
void ObjectStore::move(const std::string& id, const std::string& newParentId, const std::string& newName) {
    std::lock_guard lock(mutex_);
    StoredObject object = objects_.at(id);
    const std::string area = objects_.at(newParentId).area;
    object.parentId = newParentId;
    object.name = newName;
    object.area = area;
    save(object);
    put(object);
    // Each object stores its own area, so everything below must be rewritten too; put() shifts the
    // bytes from the old area's count to the new one's. Parent ids below stay valid, as ids do not
    // change.
    for (auto below : descendants(id)) {
        below.area = area;
        save(below);
        put(below);
    }
}

// Copies start unlocked. The adjust callback runs on each copied object after its new id, place
// and name are set and before it is saved, so its changes are what gets stored. File content is
// copied ahead of the metadata, so a failed content copy throws before that object has a JSON
// file.
StoredObject ObjectStore::copyLocked(const StoredObject& source, const std::string& newParentId,
                                     const std::string& newName, const std::function<void(StoredObject&)>& adjust) {
    StoredObject object = source;
    object.id = newId();
    object.parentId = newParentId;
    object.area = objects_.at(newParentId).area;
    object.name = newName;
    object.lockUserId.clear();
    object.lockUserName.clear();
    object.lockStartTime.clear();
    if (adjust) adjust(object);
    if (!object.folder) {
        copyStoredFile(contentPath(source.id), contentPath(object.id), false);
        std::error_code ignored;
        // Page images are optional: a file without them has no ".pages" folder, and the resulting
        // error is dropped. Symbolic links among them are not copied.
        fs::copy(pagePath(source.id, 1).parent_path(), pagePath(object.id, 1).parent_path(),
                 fs::copy_options::recursive | fs::copy_options::skip_symlinks, ignored);
        copyStoredFile(thumbnailPath(source.id), thumbnailPath(object.id), true);
    }
    save(object);
    put(object);
    // The new name applies to the top object; those below keep theirs.
    for (const auto& child : children(source.id)) copyLocked(child, object.id, child.name, adjust);
    return object;
}

StoredObject ObjectStore::copy(const std::string& id, const std::string& newParentId, const std::string& newName,
                               const std::function<void(StoredObject&)>& adjust) {
    std::lock_guard lock(mutex_);
    // The reference into objects_ stays valid while copies are inserted, since std::map does not
    // move its elements.
    return copyLocked(objects_.at(id), newParentId, newName, adjust);
}

void ObjectStore::removeLocked(const std::string& id) {
    // children() returns a copy, so the recursion can erase from childrenOf_ during this loop.
    for (const auto& child : children(id)) removeLocked(child.id);
    std::error_code ignored;
    // The metadata goes first: should the run end between these steps, load() no longer lists the
    // object. Errors are dropped, as a file may lack pages, notes or a thumbnail.
    fs::remove(objectsDir_ / (id + ".json"), ignored);
    fs::remove(contentPath(id), ignored);
    fs::remove(thumbnailPath(id), ignored);
    fs::remove(notesPath(id), ignored);
    fs::remove_all(pagePath(id, 1).parent_path(), ignored);
    const auto found = objects_.find(id);
    if (found != objects_.end()) {
        // Index and byte count need the parent and size from the map entry, so they are settled
        // before it is erased.
        childrenOf_[found->second.parentId].erase(id);
        countBytes(found->second, -1);
    }
    childrenOf_.erase(id);
    objects_.erase(id);
}

void ObjectStore::remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    removeLocked(id);
}

fs::path ObjectStore::contentPath(const std::string& id) const {
    return objectsDir_ / (id + ".bin");
}

// Page files are named by number without an extension, whatever their picture format. Taking
// parent_path() of page 1 gives the folder holding them, which is how the methods above reach it.
fs::path ObjectStore::pagePath(const std::string& id, int page) const {
    return objectsDir_ / (id + ".pages") / std::to_string(page);
}

fs::path ObjectStore::thumbnailPath(const std::string& id) const {
    return objectsDir_ / (id + ".thumb");
}

fs::path ObjectStore::notesPath(const std::string& id) const {
    return objectsDir_ / (id + ".notes");
}

fs::path ObjectStore::stagingDir() const {
    return dataDir_ / "staging";
}

fs::path ObjectStore::incomingDir() const {
    return dataDir_ / "incoming";
}

}  // namespace qvserver
