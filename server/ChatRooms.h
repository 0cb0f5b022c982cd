#pragma once
// Chat rooms: a room is a folder of a shared folder (the shared folder itself, or one below it)
// that holds the chat store ".CHAT."; its posts lie in ".CHAT./{yyyy}/{MM}". A room is named
// by its path from the shared folder's name: "/Team", "/Sales/R".
//
// Rooms come from the configuration (shareFolders[].chatRooms) when the server starts, or are
// made while it runs (PUT /__control/chat-rooms). Because a room is recognised by what it
// holds, it stays a room wherever it is moved: a room in a trash is listed with its trash path.

#include "server/HttpResponse.h"
#include "server/ObjectStore.h"
#include "server/ServerConfig.h"
#include "server/WirePaths.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qvserver {

class ChatRooms {
public:
    ChatRooms() = delete;

    static constexpr const char* kChatStore = ".CHAT.";

    // Makes the configured rooms of every company (their folders and chat stores).
    static void prepare(ObjectStore& store, const ServerConfig& config);
    // Makes a room ("/Sales/R"), with the folders missing on its way; the room's folder.
    // Throws std::invalid_argument for a path that names no shared folder of the company or
    // holds "." or ".." or an empty name.
    static StoredObject makeRoom(ObjectStore& store, const Company& company, const std::string& roomPath);
    // The folder of an existing room path; nothing when a name on the way is missing.
    [[nodiscard]] static std::optional<StoredObject> findRoom(ObjectStore& store, const Company& company,
                                                              const std::string& roomPath);
    // Writes a post of `userId` in the room's folder of the month of `nowMs` (local time);
    // throws std::invalid_argument for an unknown room or user.
    static StoredObject post(ObjectStore& store, const Company& company, const std::string& roomPath,
                             const std::string& userId, const std::string& text, const std::string& attachmentPath,
                             int64_t nowMs);

    // "GET /CHATROOMLIST": one CSV line (as a search answers) per room of the shared folders the
    // caller belongs to.
    static void answerList(ObjectStore& store, const WirePaths& paths, HttpResponse& response);
    // The path an access list is asked for, after "/ACL": "/SHAREFOLDER/…" and "/FOLDER/…" as
    // they are, a room path ("/Team") under "/SHAREFOLDER".
    [[nodiscard]] static std::string accessListPath(const std::string& afterAcl);
};

}  // namespace qvserver
