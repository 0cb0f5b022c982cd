/*
 * Finds, makes and fills rooms, which exist only as folders holding a chat store, with no list
 * kept beside the ObjectStore. Room paths are first checked and split by placeOf, then walked down
 * from the shared folder's root, either making folders (makeRoom) or only looking them up
 * (findRoom). post needs a room made before it and leaves the writing to DemoChatPosts, while
 * answerList goes the other way, from the chat stores it finds back to their rooms.
 */
#include "server/ChatRooms.h"

#include "server/DemoChatPosts.h"
#include "server/WireText.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace qvserver {

namespace {

// A checked room path. The pointer leads into the Company's own shareFolders, so a RoomPlace must
// not outlive that Company.
struct RoomPlace {
    const ShareFolderConfig* folder = nullptr;
    std::vector<std::string> names;  // below the shared folder
};

// "/Sales/R" → the shared folder "Sales" and the names below it.
RoomPlace placeOf(const Company& company, const std::string& roomPath) {
    if (roomPath.empty() || roomPath[0] != '/') throw std::invalid_argument("a room path begins with \"/\"");
    std::string_view rest = std::string_view(roomPath).substr(1);
    // Only one closing slash is forgiven: "/Team//" still ends in an empty name and is refused
    // below.
    if (rest.ends_with('/')) rest.remove_suffix(1);  // "/Team/"
    const std::vector<std::string> names = wire::split(rest, '/');
    // The names become folders in the store, so empty ones, "." and "..", and names with a NUL are
    // refused before anything is looked up or made.
    const bool badName = names.empty() || std::any_of(names.begin(), names.end(), [](const std::string& name) {
                             return name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos;
                         });
    if (badName) throw std::invalid_argument("the room path " + roomPath + " names no folder");
    const std::string shareName = names[0];
    RoomPlace place;
    for (const auto& folder : company.shareFolders) {
        if (folder.name == shareName) place.folder = &folder;
    }
    if (!place.folder) throw std::invalid_argument("no shared folder " + shareName);
    for (std::size_t at = 1; at < names.size(); ++at) place.names.push_back(names[at]);
    return place;
}

// The details of folders made for a room: they belong to the shared folder's owner, whose id
// stands in for the name when no user of the company has that id.
StoredObject ownerMeta(const Company& company, const ShareFolderConfig& folder, int64_t nowMs) {
    StoredObject meta;
    meta.owner = meta.author = folder.owner;
    meta.ownername = meta.authorname = folder.owner;
    for (const auto& user : company.users) {
        if (user.id == folder.owner) meta.ownername = meta.authorname = user.name;
    }
    meta.createdMs = meta.modifiedMs = nowMs;
    return meta;
}

}  // namespace

void ChatRooms::prepare(ObjectStore& store, const ServerConfig& config) {
    for (const auto& company : config.companies) {
        for (const auto& folder : company.shareFolders) {
            // An empty entry makes the shared folder itself a room: "" under "Sales" gives
            // "/Sales", and "R" gives "/Sales/R".
            for (const auto& below : folder.chatRooms) {
                (void)makeRoom(store, company, "/" + folder.name + (below.empty() ? "" : "/" + below));
            }
        }
    }
}

StoredObject ChatRooms::makeRoom(ObjectStore& store, const Company& company, const std::string& roomPath) {
    const RoomPlace place = placeOf(company, roomPath);
    const StoredObject meta = ownerMeta(company, *place.folder, wire::nowMillis());
    StoredObject room = WirePaths::shareRootOf(store, company.id, *place.folder);
    // Each pass steps one folder deeper, so the chat store ends up in the last one. For "/Team"
    // there are no names below, and the store goes straight into the shared folder's root.
    for (const auto& name : place.names) room = store.makeFolder(room.id, name, meta);
    (void)store.makeFolder(room.id, kChatStore, meta);
    return room;
}

// Tells only whether the folder exists, not whether it holds a chat store; post checks that
// itself. A malformed path or an unknown shared folder throws, as in placeOf, and only a missing
// name below gives nothing.
std::optional<StoredObject> ChatRooms::findRoom(ObjectStore& store, const Company& company,
                                                const std::string& roomPath) {
    const RoomPlace place = placeOf(company, roomPath);
    std::optional<StoredObject> room = WirePaths::shareRootOf(store, company.id, *place.folder);
    for (const auto& name : place.names) {
        room = store.child(room->id, name);
        if (!room) return std::nullopt;
    }
    return room;
}

StoredObject ChatRooms::post(ObjectStore& store, const Company& company, const std::string& roomPath,
                             const std::string& userId, const std::string& text, const std::string& attachmentPath,
                             int64_t nowMs) {
    const auto room = findRoom(store, company, roomPath);
    if (!room || !store.child(room->id, kChatStore)) throw std::invalid_argument("no room \"" + roomPath + "\"");
    const bool knownUser = std::any_of(company.users.begin(), company.users.end(),
                                       [&](const UserAccount& user) { return user.id == userId; });
    if (!knownUser) throw std::invalid_argument("no user \"" + userId + "\"");
    // Every post gets a marker of its own, also two of one user within a millisecond.
    static std::atomic<uint64_t> serial{0};
    // The counter is the part that differs when the user and the millisecond are the same; it is
    // atomic because posts may be written from several threads.
    const std::string marker = DemoChatPosts::markerFrom("post " + userId + " " + std::to_string(nowMs) + " " +
                                                         std::to_string(serial.fetch_add(1)));
    return DemoChatPosts::write(store, company, *room, userId, marker, text, attachmentPath, nowMs);
}

void ChatRooms::answerList(ObjectStore& store, const WirePaths& paths, HttpResponse& response) {
    std::string csv;
    for (const auto& root : paths.shareRoots()) {
        if (store.child(root.id, kChatStore)) csv += paths.csvLineOf(root);
        for (const auto& object : store.descendants(root.id)) {
            // The root's own store was handled before this loop, so it is skipped here to keep
            // that room from being listed twice.
            if (!object.folder || object.name != kChatStore || object.parentId == root.id) continue;
            if (const auto room = store.get(object.parentId)) csv += paths.csvLineOf(*room);
        }
    }
    response.setBody(csv, "text/csv; charset=UTF-8");
}

std::string ChatRooms::accessListPath(const std::string& afterAcl) {
    if (wire::hasRoot(afterAcl, "/SHAREFOLDER") || wire::hasRoot(afterAcl, "/FOLDER")) return afterAcl;
    return "/SHAREFOLDER" + afterAcl;
}

}  // namespace qvserver
